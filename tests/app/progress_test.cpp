/*
 * Steps the progress dialog and compares its percentage text with the range and position of the
 * bar. The owner window must be disabled while the dialog exists and enabled again once it is
 * destroyed, which is why the first test keeps the dialog in an inner block.
 */
#include "acquisition/cprogressdlg.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

using namespace Qt::StringLiterals;

TEST(ProgressDlg, StepsShowPercentAndTheOwnerIsDisabledMeanwhile) {
  QWidget owner;
  owner.show();
  {
    CProgressDlg progress(0);
    ASSERT_TRUE(progress.Create(&owner));
    EXPECT_FALSE(owner.isEnabled());
    EXPECT_EQ(progress.windowTitle(), u"Lagre Perimetri data"_s);
    progress.SetRange(0, 3);
    progress.SetStep(1);
    auto* text = qobject_cast<QLabel*>(progress.GetDlgItem(IDC_PROGRESS_TEXT));
    // StepIt returns the position before the step: 0 on the first call, 2 on the third. One step
    // of three is 33.3 %, shown as 33%.
    EXPECT_EQ(progress.StepIt(), 0);
    EXPECT_EQ(text->text(), u"33%"_s);
    progress.StepIt();
    EXPECT_EQ(progress.StepIt(), 2);
    EXPECT_EQ(text->text(), u"100%"_s);
    progress.UpdatePercent(4);  // 133 % is shown modulo 100
    EXPECT_EQ(text->text(), u"33%"_s);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&progress, &escape);
    EXPECT_TRUE(progress.isVisible());  // Escape leaves it open
  }
  EXPECT_TRUE(owner.isEnabled());
}

// The text says what the bar shows: from the start, and when more to store
// arrives while the bar stands.
TEST(ProgressDlg, TheTextAgreesWithTheBarFromTheStartAndWhenTheRangeGrows) {
  QWidget owner;
  owner.show();
  CProgressDlg progress(0);
  ASSERT_TRUE(progress.Create(&owner));
  auto* text = qobject_cast<QLabel*>(progress.GetDlgItem(IDC_PROGRESS_TEXT));
  auto* bar = qobject_cast<QProgressBar*>(progress.GetDlgItem(IDC_PROGRESS_BAR));
  EXPECT_EQ(text->text(), u"0%"_s);
  progress.SetRange(0, 2);
  progress.SetStep(1);
  progress.StepIt();
  EXPECT_EQ(text->text(), u"50%"_s);
  progress.SetRange(0, 4);  // two more arrived
  // The position stays at 1 while the maximum goes from 2 to 4, so SetRange itself must renew the
  // text, without a step.
  EXPECT_EQ(text->text(), u"25%"_s);
  EXPECT_EQ(bar->value() * 100 / bar->maximum(), 25);
}
