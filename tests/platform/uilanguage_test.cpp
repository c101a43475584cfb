/*
 * Checks how the interface language is chosen from profile and locale, and what an installed
 * translation changes in the program's texts, Qt's buttons and shown messages. The choice is
 * tested as a function of two strings, apart from reading the environment. The button cases open a
 * real message box, the last one uses ScriptedResponder instead.
 */
#include "platform/framework/widgetmessagepresenter.h"
#include "platform/system/messageseam.h"
#include "platform/system/uilanguage.h"
#include "platform/system/uitext.h"
#include "platform/system/uitranslation.h"
#include "tests/platform/localeenvironment.h"
#include "tests/platform/scriptedresponder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The texts of the buttons of the question box the program shows, read while it
// is open; the box is then answered No.
QStringList QuestionButtonTexts(MsgAnswer* answer) {
  QStringList texts;
  WidgetMessagePresenter presenter;
  // Queued before ShowMessage blocks; the zero timer fires once the box runs its event loop, reads
  // the buttons and closes the box with No.
  QTimer::singleShot(0, [&texts, &presenter] {
    texts = presenter.OpenButtonTexts();
    presenter.Press(MsgAnswer::No);
  });
  MessagePresenter* previous = SetMessagePresenter(&presenter);
  *answer = ShowMessage(u"Lagre innsamlet perimetri ?"_s, MsgButtons::YesNo, MsgIcon::Question);
  // The presenter is a local object and must not stay installed after the return.
  SetMessagePresenter(previous);
  // The order of buttons in a box depends on the platform style, so the texts are compared sorted.
  texts.sort();
  return texts;
}

}  // namespace

TEST(UiLanguage, TheProfileForcesTheLanguageElseTheLocaleChooses) {
  // An empty or unknown forced language leaves the choice to the locale: "fr" with en_US gives
  // English. Case, region and surrounding blanks do not matter, so "EN_GB" and " en " force
  // English. A locale that is not English, German included, gives Norwegian.
  struct Case {
    const char* forced;
    const char* locale;
    UiLanguage expected;
  } cases[] = {
      {"", "en_US.UTF-8", UiLanguage::English},   {"", "en", UiLanguage::English},
      {"", "nb_NO.UTF-8", UiLanguage::Norwegian}, {"", "de_DE.UTF-8", UiLanguage::Norwegian},
      {"", "C", UiLanguage::Norwegian},           {"", "", UiLanguage::Norwegian},
      {"en", "nb_NO.UTF-8", UiLanguage::English}, {"EN_GB", "", UiLanguage::English},
      {"nb", "en_US.UTF-8", UiLanguage::Norwegian}, {"no", "en_US.UTF-8", UiLanguage::Norwegian},
      {"nn", "en_GB", UiLanguage::Norwegian},     {"fr", "en_US.UTF-8", UiLanguage::English},
      {" en ", "nb_NO", UiLanguage::English},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.forced) + " / " + c.locale);
    EXPECT_EQ(ChooseUiLanguage(QString::fromLatin1(c.forced), QString::fromLatin1(c.locale)), c.expected);
  }
}

TEST(UiLanguage, TheMessagesLocaleIsTheFirstOfLcAllLcMessagesLang) {
  {
    LocaleEnvironment env("en_GB.UTF-8", "nb_NO.UTF-8", "nb_NO.UTF-8");
    EXPECT_EQ(MessagesLocaleName(), u"en_GB.UTF-8"_s);
  }
  {
    // An empty LC_ALL counts as not set, so LC_MESSAGES decides.
    LocaleEnvironment env("", "en_US.UTF-8", "nb_NO.UTF-8");
    EXPECT_EQ(MessagesLocaleName(), u"en_US.UTF-8"_s);
  }
  {
    // nullptr removes the variable, in contrast to the empty string above.
    LocaleEnvironment env(nullptr, nullptr, "en_AU.UTF-8");
    EXPECT_EQ(MessagesLocaleName(), u"en_AU.UTF-8"_s);
  }
}

TEST(UiLanguage, EnglishTranslatesTheProgramsTextsAndQtsButtons) {
  UiTranslation translation;
  ASSERT_TRUE(translation.Install(UiLanguage::English));
  EXPECT_EQ(Translated(u"&Innsamling"_s), u"&Collection"_s);
  EXPECT_EQ(Translated(u"Lagre"_s), u"Save"_s);
  EXPECT_EQ(Translated(u"no such text"_s), u"no such text"_s);  // text from outside passes unchanged
  // Starts as Yes, so the No checked below must have come from the box.
  MsgAnswer answer = MsgAnswer::Yes;
  EXPECT_EQ(QuestionButtonTexts(&answer), (QStringList{u"&No"_s, u"&Yes"_s}));
  EXPECT_EQ(answer, MsgAnswer::No);

  translation.Remove();
  EXPECT_EQ(Translated(u"&Innsamling"_s), u"&Innsamling"_s);
}

TEST(UiLanguage, NorwegianKeepsTheSourceTextsAndQtSaysJaAndNei) {
  UiTranslation translation;
  ASSERT_TRUE(translation.Install(UiLanguage::Norwegian));
  EXPECT_EQ(Translated(u"&Innsamling"_s), u"&Innsamling"_s);
  MsgAnswer answer = MsgAnswer::Yes;
  EXPECT_EQ(QuestionButtonTexts(&answer), (QStringList{u"&Ja"_s, u"&Nei"_s}));
  EXPECT_EQ(answer, MsgAnswer::No);
}

TEST(UiLanguage, TheMessageSeamTranslatesTextAndCaption) {
  UiTranslation translation;
  ASSERT_TRUE(translation.Install(UiLanguage::English));
  ScriptedResponder responder;
  // The responder sees the message after translation, so it expects "Save" although "Lagre" is
  // passed in.
  responder.Expect(u"Save"_s);
  responder.Expect(u"Save"_s);
  ShowMessage(u"Lagre"_s);
  ShowMessage(u"Lagre"_s, MsgButtons::Ok, MsgIcon::None, u"Perimetri oppsett"_s);
  ASSERT_EQ(responder.Messages().size(), 2u);
  EXPECT_EQ(responder.Messages()[0].caption, u"Lumetra"_s);
  EXPECT_EQ(responder.Messages()[1].caption, u"Perimetry setup"_s);
}
