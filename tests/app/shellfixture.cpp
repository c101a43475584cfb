/*
 * Gives each test a private world for the application object: SetUp points environment variables
 * at temporary folders and files, writes the receiver settings, and only then constructs the
 * application. A test writes a profile and patients before StartUp, which runs InitInstance and
 * answers the login dialog from a driver. Restart swaps the application object but keeps folders,
 * environment and database, so what one run leaves on disk meets the next. TearDown ends the
 * application before it restores the environment.
 */
#include "tests/app/shellfixture.h"

#include "db/cinnlogg.h"
#include "exam/examinationrecord.h"
#include "platform/system/profilefile.h"
#include "res/resource.h"
#include "tests/platform/modaldriver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

void ShellFixture::SetUp() {
  DbFixture::SetUp();
  // The running-copy channel lives in the user's runtime folder: each test has
  // one of its own, so tests running side by side never meet.
  m_previousRuntime = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", m_runtimeDir.path().toUtf8());
  m_previousData = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", m_dataDir.path().toUtf8());
  m_profile = m_profileDir.filePath(u"XYZXYZ.INI"_s);
  qputenv("LUMETRA_PROFILE", m_profile.toUtf8());
  // Receivers never touch the machine's own serial ports: every COM port names a
  // missing device unless a test gives one.
  m_receivers = m_profileDir.filePath(u"receivers.ini"_s);
  qputenv("LUMETRA_RECEIVER_SETTINGS", m_receivers.toUtf8());
  {
    // The closing brace destroys the settings object, which writes the file out before the
    // application is constructed.
    QSettings settings(m_receivers, QSettings::IniFormat);
    // The slash makes the family an INI group: HFA7 with port 2 becomes key COM2 under [HFA7],
    // naming no-device-2.
    for (const char* family : {"HFA7", "OC12", "OC50"})
      for (int port = 1; port <= 5; ++port)
        settings.setValue(QString::fromLatin1(family) + u"/COM"_s + QString::number(port),
                          m_profileDir.filePath(u"no-device-%1"_s.arg(port)));
  }
  app = std::make_unique<CLUMApp>();
}

void ShellFixture::TearDown() {
  if (app) {
    app->CloseAllDocuments();
    app->ExitInstance();
    app.reset();
  }
  qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
  // qgetenv gives a null array for an unset variable, so unset is told apart from set but empty.
  if (m_previousData.isNull()) qunsetenv("XDG_DATA_HOME");
  else qputenv("XDG_DATA_HOME", m_previousData);
  qunsetenv("LUMETRA_PROFILE");
  qunsetenv("LUMETRA_RECEIVER_SETTINGS");
  DbFixture::TearDown();
}

void ShellFixture::WriteProfile(const QString& connectId) {
  // A failed ASSERT returns from this function only; the caller runs on.
  ASSERT_TRUE(ProfileFile::WriteString(m_profile, u"LUM"_s, u"IPAddr"_s, connectId));
}

bool ShellFixture::StartUp(const std::function<void(CInnlogg*)>& look) {
  // A start-up may end before its login (an incomplete installation): no dialog then.
  const ModalDriver answer(std::type_identity<CInnlogg>{}, "the login dialog", [look](CInnlogg* login) {
    // look sees the dialog before the name and password are filled in.
    if (look) look(login);
    qobject_cast<QLineEdit*>(login->GetDlgItem(IDC_BRUKERNAVN))->setText(u"LEGE"_s);
    qobject_cast<QLineEdit*>(login->GetDlgItem(IDC_PASSORD))->setText(QString::fromUtf8(Password()));
    qobject_cast<QPushButton*>(login->GetDlgItem(CDialog::IDOK))->click();
  }, false);
  return app->InitInstance();
}

void ShellFixture::Restart() {
  app->CloseAllDocuments();
  app->ExitInstance();
  // Reset first: assignment alone would construct the new object while the old one still lived.
  app.reset();
  app = std::make_unique<CLUMApp>();
}

void ShellFixture::AddPatient(int number, const QString& surname, const QString& first, const QString& born) {
  // An empty birth date is bound as SQL NULL, not as an empty string.
  Sql(u"INSERT INTO klinor.pasient_nr (pasientnr1, etternavn, fornavn, fodselsdato) VALUES (?,?,?,?)"_s,
      {number, surname, first, born.isEmpty() ? QVariant() : QVariant(born)});
}

void ShellFixture::SetUpClinic(int patients) {
  WriteProfile(ConnectId());
  AddPatient(1, u"HANSEN"_s, u"OLE"_s, u"1950-03-01 00:00:00"_s);
  if (patients > 1) AddPatient(2, u"BERG"_s, u"LIV"_s, {});
}

QString SaveQuestionOfHansen(int waiting) {
  return u"Lagre innsamlet perimetri ?\n\nOLE HANSEN  f.01-03-1950: "_s +
         (waiting == 1 ? u"1 innsamlet undersøkelse er ikke lagret."_s
                       : u"%1 innsamlede undersøkelser er ikke lagret."_s.arg(waiting));
}

int ModeOf(const QString& path) {
  struct stat st {};
  // The mask drops the file type: a regular file's 0100600 gives 0600. Any failure of stat gives
  // -1.
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

ExaminationRecord Exam(char eye, int year, int month, int day, int minute) {
  // Value-initialised, so fields not set below are zero.
  ExaminationRecord r{};
  r.TestIdfEye = eye;
  r.TestIdfTestDateYear = static_cast<std::int16_t>(year);
  r.TestIdfTestDateMonth = static_cast<std::int16_t>(month);
  r.TestIdfTestDateDay = static_cast<std::int16_t>(day);
  r.TestIdfTestTimeHour = 10;
  r.TestIdfTestTimeMinute = static_cast<std::int16_t>(minute);
  r.PtNrMax = 2;
  return r;
}
