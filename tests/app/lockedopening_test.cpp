#include "app/clumdoc.h"
#include "app/cmainframe.h"
#include "exam/perimetripersistence.h"
#include "platform/system/messageseam.h"
#include "platform/system/profilefile.h"
#include "tests/app/shellfixture.h"
#include "tests/platform/scriptedresponder.h"

#include <QApplication>
#include <QLabel>

using namespace Qt::StringLiterals;

// Opening a patient whose examinations another workstation holds up: on a server
// the examinations' table (locked, a lock wait of one second), on an embedded
// database the file's locks. The clinician is told what waited and why, and no
// patient opens with an empty series.
class LockedOpening : public ShellFixture, public ::testing::WithParamInterface<TestEngine> {
 protected:
  TestEngine Engine() const override { return GetParam(); }
  void SetUp() override {
    ShellFixture::SetUp();
    SetUpClinic(1);
    ASSERT_TRUE(ProfileFile::WriteString(m_profile, u"LUM"_s, u"LockTimeout"_s, u"1"_s));
    ASSERT_TRUE(StartUp());
    for (int day = 1; day <= 3; ++day) {
      std::int32_t number = 0;
      ASSERT_TRUE(SavePerimetri(app->Session(), 1, Exam('D', 2021, 4, day), &number));
    }
  }
  // A label anywhere in the main window saying the open patient has no examinations.
  bool ShowsNoExaminations() const {
    for (const QLabel* label : app->MainFrame()->findChildren<QLabel*>())
      if (label->isVisible() && label->text() == u"Ingen undersøkelser"_s) return true;
    return false;
  }
};

TEST_P(LockedOpening, TellsWhatWaitedAndOpensNothing) {
  HoldExaminations();
  {
    ScriptedResponder responder;
    responder.Expect({});
    app->OpenPatient(1);
    ReleaseExaminations();
    ASSERT_EQ(responder.Messages().size(), 1u);
    const QString text = responder.Texts()[0];
    EXPECT_EQ(responder.Messages()[0].icon, MsgIcon::Error);
    const QString waited = Engine() == TestEngine::kPostgres
                               ? u"En annen arbeidsstasjon holder tabellen låst, og serveren ga opp å vente på den.\n"_s
                               : u"En annen arbeidsstasjon holder databasefilen låst, og ventetiden gikk ut.\n"_s;
    const QString reason = Engine() == TestEngine::kPostgres ? u"lock timeout"_s : u"locking protocol"_s;
    EXPECT_GE(text.indexOf(waited), 0) << text.toStdString();
    EXPECT_GT(text.indexOf(reason), text.indexOf(waited)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"select"_s, Qt::CaseInsensitive)) << text.toStdString();
  }
  EXPECT_EQ(Doc(), nullptr);
  EXPECT_FALSE(ShowsNoExaminations());
  // Let go, the same patient opens with the whole series.
  app->OpenPatient(1);
  ASSERT_NE(Doc(), nullptr);
  EXPECT_EQ(Doc()->GetController().ItemCount(), 3);
}

LUMETRA_ON_EVERY_ENGINE(LockedOpening);
