/*
 * Starts the whole program under different LANG values and profile keys, then compares the texts
 * it shows with fixed expected lists. The profile and LANG must be set before the start, since the
 * language is settled there. The login texts are gathered by a callback while the dialog is open,
 * the menu titles once the start has succeeded.
 */
#include "app/clumapp.h"
#include "app/cmainframe.h"
#include "db/cinnlogg.h"
#include "platform/system/profilefile.h"
#include "res/resource.h"
#include "tests/app/shellfixture.h"
#include "tests/platform/localeenvironment.h"
#include "tests/platform/scriptedresponder.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Compared as whole lists, so the order of the menus and the place of each & count as much as the
// words.
const QStringList kNorwegianMenus = {u"&File"_s,        u"&Rediger"_s,      u"&Pasient"_s, u"&Innsamling"_s,
                                     u"Ins&trumenter"_s, u"Aktive &vindu"_s, u"&Hjelp"_s};
const QStringList kEnglishMenus = {u"&File"_s,         u"&Edit"_s,   u"&Patient"_s, u"&Collection"_s,
                                   u"Ins&truments"_s,  u"&Window"_s, u"&Help"_s};

}  // namespace

// The language of the user interface at start-up: the locale's (LANG here), or the
// profile's key "Language" in section "LUM" when it names one.
class Language : public ShellFixture {
 protected:

  // Starts the program as a user meets it and reads the menu titles and the
  // login dialog's caption and labels while it is open.
  QStringList StartAndReadMenus(QStringList* loginTexts = nullptr) {
    const auto look = [loginTexts](CInnlogg* login) {
      if (!loginTexts) return;
      *loginTexts << login->windowTitle();
      // The labels come in the order findChildren returns them, between the caption and the Cancel
      // button's text; the expected login lists rely on that order.
      for (QLabel* label : login->findChildren<QLabel*>()) *loginTexts << label->text();
      *loginTexts << qobject_cast<QPushButton*>(login->GetDlgItem(CDialog::IDCANCEL))->text();
    };
    // A failed start gives an empty list, so the caller's comparison fails and the main window is
    // not touched.
    if (!StartUp(look)) return {};
    QStringList titles;
    for (QAction* menu : app->m_pMainWnd->menuBar()->actions()) titles << menu->text();
    return titles;
  }

  // A language is chosen per start, so each further case needs a fresh CLUMApp after the old one
  // has closed its documents and exited.
  void Restart() {
    app->CloseAllDocuments();
    app->ExitInstance();
    app = std::make_unique<CLUMApp>();
  }

  LocaleEnvironment m_locale{nullptr, nullptr, nullptr};  // each test sets LANG
};

TEST_F(Language, AnEnglishLocaleFindsEnglishMenusAndLogin) {
  WriteProfile(ConnectId());
  qputenv("LANG", "en_GB.UTF-8");
  QStringList login;
  EXPECT_EQ(StartAndReadMenus(&login), kEnglishMenus);
  EXPECT_EQ(login, (QStringList{u"Perimetry login"_s, u"User name"_s, u"Password"_s, u"Cancel"_s}));
  QStringList entries;
  // Separators are actions too, with empty text: they are the {} entries in the expected list.
  for (QAction* entry : app->m_pMainWnd->menuBar()->actions().at(0)->menu()->actions()) entries << entry->text();
  EXPECT_EQ(entries, (QStringList{u"Export DICOM…"_s, u"Send to PACS"_s, u"Fetch from PACS"_s, {}, u"&Print..."_s,
                                  u"Print Preview"_s, u"P&rint Setup..."_s, {}, u"&Close"_s, u"E&xit"_s}));
}

TEST_F(Language, ANorwegianLocaleFindsTheNorwegianMenusAndLogin) {
  WriteProfile(ConnectId());
  qputenv("LANG", "nb_NO.UTF-8");
  QStringList login;
  EXPECT_EQ(StartAndReadMenus(&login), kNorwegianMenus);
  EXPECT_EQ(login, (QStringList{u"Perimetri innlogg"_s, u"Brukernavn"_s, u"Passord"_s, u"Avbryt"_s}));
}

TEST_F(Language, TheProfileKeyForcesTheLanguage) {
  struct Case {
    const char* lang;
    const char* key;
    const QStringList& menus;
  } cases[] = {
      {"nb_NO.UTF-8", "en", kEnglishMenus},
      {"en_US.UTF-8", "nb", kNorwegianMenus},
      {"C.UTF-8", "", kNorwegianMenus},  // neither: the Norwegian source texts
      {"en_US.UTF-8", "", kEnglishMenus},
  };
  WriteProfile(ConnectId());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " / " + c.key);
    qputenv("LANG", c.lang);
    // The profile outlives Restart, so the empty key is written as well: without it the third case
    // would still read the second one's "nb".
    ASSERT_TRUE(ProfileFile::WriteString(m_profile, u"LUM"_s, u"Language"_s, QString::fromLatin1(c.key)));
    EXPECT_EQ(StartAndReadMenus(), c.menus);
    Restart();
  }
}

TEST_F(Language, AnEnglishUserReadsTheRefusalInEnglish) {
  // This value in place of ConnectId() makes InitInstance refuse and return false, so it is called
  // directly, with no login to drive.
  WriteProfile(u"abc"_s);
  qputenv("LANG", "en_US.UTF-8");
  ScriptedResponder responder;
  responder.Expect(u"This is an invalid installation of the Perimetry program - Vardex, the program will close!"_s);
  EXPECT_FALSE(app->InitInstance());
}
