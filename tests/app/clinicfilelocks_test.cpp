#include "tests/platform/localeenvironment.h"
#include "app/clumdoc.h"
#include "app/cmainframe.h"
#include "display/cseriesview.h"
#include "exam/perimetripersistence.h"
#include "platform/framework/cmdichildwnd.h"
#include "res/resource.h"
#include "tests/app/shellfixture.h"
#include "tests/platform/modaldriver.h"
#include "tests/platform/scriptedresponder.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPageSetupDialog>
#include <QProcess>
#include <QSqlDatabase>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The POSIX locks this process holds on the file, as the kernel lists them
// ("1: POSIX  ADVISORY  READ 4099 fe:00:11442973 128 128"; "->" lines wait).
int LocksHeld(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  QFile locks(u"/proc/locks"_s);
  if (!locks.open(QIODevice::ReadOnly)) return -1;
  const QByteArray pid = QByteArray::number(getpid());
  const QByteArray inode = ':' + QByteArray::number(static_cast<qulonglong>(st.st_ino));
  int held = 0;
  for (const QByteArray& line : locks.readAll().split('\n')) {
    const QList<QByteArray> f = line.simplified().split(' ');
    if (f.size() >= 8 && f[1] == "POSIX" && f[4] == pid && f[5].endsWith(inode)) ++held;
  }
  return held;
}

struct Outcome {
  int exitCode = -1;
  QString out, err;
};

Outcome RunProgram(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessEnvironment(EnglishEnvironment());
  p.start(program, args);
  p.closeWriteChannel();
  if (!p.waitForFinished(60000)) return {};
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

// Waits, with the event loop running, until the dialog's model lists the folder
// it shows: by then its icon provider has met every file of it.
bool Listed(QFileDialog* dialog) {
  auto* model = dialog->findChild<QFileSystemModel*>();
  if (!model) return false;
  const QString folder = dialog->directory().absolutePath();
  QDeadlineTimer deadline(20000);
  while (model->rowCount(model->index(folder)) == 0 && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return model->rowCount(model->index(folder)) > 0;
}

}  // namespace

// A workstation on an embedded clinic file, with each of the program's file
// dialogs shown on the folder that holds the file while another workstation's
// connection (an audit run) opens and closes it. The workstation keeps its locks,
// and what it stores afterwards is in the file for everyone.
class ClinicFileLocks : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    SetUpClinic(1);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"eksport"_s));  // a folder for the folder chooser to list
    // The clinic file's folder is the user's home, and the documents folder's DICOM
    // folder leads back to it: the folder chooser of the export starts there, the
    // print dialog's file name and its completer look there.
    m_home = m_dir.path();
    ASSERT_TRUE(QDir().mkpath(m_home + u"/Documents"_s));
    ASSERT_TRUE(QFile::link(m_dir.path(), m_home + u"/Documents/DICOM"_s));
    m_previousHome = qgetenv("HOME");
    qputenv("HOME", m_home.toUtf8());
    m_previousCwd = QDir::currentPath();
    QDir::setCurrent(m_dir.path());  // where the open and save choosers start
    ASSERT_TRUE(StartUp());
    Save(1);
    app->OpenPatient(1);
    ASSERT_NE(Doc(), nullptr);
  }
  void TearDown() override {
    QDir::setCurrent(m_previousCwd);
    qputenv("HOME", m_previousHome);
    ShellFixture::TearDown();
  }
  void Save(int day) {
    std::int32_t number = 0;
    ASSERT_TRUE(SavePerimetri(app->Session(), 1, Exam('D', 2022, 6, day), &number));
    ++m_saved;
  }
  // Another workstation's connection: it opens the file, reads, and closes it.
  void AuditRun() {
    const Outcome audit = RunProgram(QStringLiteral(LUMETRA_ADMIN), {u"audit"_s, m_path});
    EXPECT_EQ(audit.exitCode, 0) << audit.err.toStdString();
  }
  // Drives the dialog the action opens: once it shows (a file dialog: once it
  // lists the folder), the other connection comes and goes; what the workstation
  // then holds.
  int HeldBesideTheDialog(const std::function<void()>& open, const QMetaObject& dialogClass, const char* what,
                          const std::function<void()>& meanwhile = {}) {
    int held = -1;
    const ModalDriver driver(dialogClass, what, [&](QWidget* w) {
      if (auto* files = qobject_cast<QFileDialog*>(w)) {
        EXPECT_TRUE(Listed(files)) << what;
      }
      if (meanwhile) meanwhile();
      AuditRun();
      held = LocksHeld(m_path);
      qobject_cast<QDialog*>(w)->reject();
    });
    open();
    return held;
  }
  void ExportFolderChooser() {
    ScriptedResponder responder;
    responder.Expect(u"Ta med utskriftene av undersøkelsene?"_s, MsgAnswer::No);
    Main()->OnDicomExport();
  }
  // What a fresh process finds in the file once the workstation has logged out.
  void ExpectWholeWith(int examinations) {
    app->CloseAllDocuments();
    app->ExitInstance();
    app.reset();
    const Outcome check = RunProgram(u"python3"_s, {u"-c"_s, u"import sqlite3, sys\n"
                                                              u"c = sqlite3.connect(sys.argv[1])\n"
                                                              u"print(c.execute('pragma integrity_check').fetchone()[0])\n"
                                                              u"print(c.execute('select count(*) from perimetriInfo').fetchone()[0])\n"_s,
                                                    m_path});
    EXPECT_EQ(check.out.split(u'\n').value(0), u"ok"_s) << check.out.toStdString() << check.err.toStdString();
    EXPECT_EQ(check.out.split(u'\n').value(1).toInt(), examinations) << check.out.toStdString();
    const Outcome verify = RunProgram(QStringLiteral(LUMETRA_ADMIN), {u"audit-verify"_s, m_path});
    EXPECT_EQ(verify.exitCode, 0) << verify.out.toStdString() << verify.err.toStdString();
  }
  void Preview() {
    for (CView* view : Doc()->Views())
      if (dynamic_cast<CSeriesView*>(view)) view->GetParentFrame()->ActivateFrame();
    Main()->UpdateCommandStates();
    Main()->Action(ID_FILE_PRINT_PREVIEW)->trigger();
  }

  QString m_home, m_previousCwd;
  QByteArray m_previousHome;
  int m_saved = 0;
};

TEST_F(ClinicFileLocks, NoDialogOpensTheClinicFileAndNothingIsLost) {
  const int before = LocksHeld(m_path);
  ASSERT_GE(before, 1) << "a workstation in WAL mode holds a lock on its file";
  struct Dialog {
    const char* what;
    const QMetaObject& kind;
    std::function<void()> open;
  } dialogs[] = {
      {"the DICOM export's folder chooser", QFileDialog::staticMetaObject, [this] { ExportFolderChooser(); }},
      {"the framework's open", QFileDialog::staticMetaObject, [this] { Main()->ExecuteCommand(ID_FILE_OPEN); }},
      {"the print setup", QPageSetupDialog::staticMetaObject, [this] { Main()->ExecuteCommand(ID_FILE_PRINT_SETUP); }},
      {"the print preview", QDialog::staticMetaObject, [this] { Preview(); }},
  };
  int day = 2;
  for (const Dialog& d : dialogs) {
    SCOPED_TRACE(d.what);
    EXPECT_GE(HeldBesideTheDialog(d.open, d.kind, d.what), 1) << "the lock on the file is held still";
    EXPECT_GE(LocksHeld(m_path), 1);
    Save(day++);  // stored while another workstation came and went
    AuditRun();
  }
  ExpectWholeWith(m_saved);
}

// Another workstation (a process of its own) saves while the folder chooser lists
// the clinic file's folder, and logs out before the audit run comes and goes;
// this workstation then stores more. Every examination of both is in the file.
TEST_F(ClinicFileLocks, TwoWorkstationsAndAnAuditRunLoseNothing) {
  QProcess other;
  other.start(QStringLiteral(SAVE_WORKER), {ConnectId(), u"LEGE"_s, u"1"_s, u"5"_s, u"7"_s});
  ASSERT_TRUE(other.waitForStarted(30000));
  other.write(QByteArray(Password()) + '\n');
  while (!other.canReadLine() && other.waitForReadyRead(60000)) {
  }
  ASSERT_EQ(other.readLine(), QByteArray("ready\n")) << other.readAllStandardError().toStdString();
  const int before = LocksHeld(m_path);
  ASSERT_GE(before, 1);
  const int held = HeldBesideTheDialog([this] { ExportFolderChooser(); }, QFileDialog::staticMetaObject,
                                       "the DICOM export's folder chooser", [&] {
                                         other.write("go\n");
                                         EXPECT_TRUE(other.waitForFinished(60000));
                                         EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
                                       });
  EXPECT_GE(held, 1) << "the lock on the file is held still";
  Save(10);
  Save(11);
  ExpectWholeWith(m_saved + 5);
}

// The clinic file alone, without its -wal (a copy of just the file, as a backup of
// the .db would be), holds what "Lagre" stored once the workstation is idle, and
// what the workstation stored when it logs out, while another connection stays.
TEST_F(ClinicFileLocks, TheFileAloneHoldsTheSavesOnceIdleAndAtLogout) {
  const QString copy = m_profileDir.filePath(u"alene.db"_s);
  const auto inTheFileAlone = [&] {
    const Outcome count = RunProgram(u"python3"_s, {u"-c"_s, u"import shutil, sqlite3, sys\n"
                                                            u"shutil.copyfile(sys.argv[1], sys.argv[2])\n"
                                                            u"c = sqlite3.connect(sys.argv[2])\n"
                                                            u"print(c.execute('select count(*) from perimetriInfo').fetchone()[0])\n"_s,
                                                  m_path, copy});
    return count.exitCode == 0 ? count.out.trimmed().toInt() : -1;
  };
  for (int day = 20; day <= 21; ++day) {
    ExaminationRecord r = Exam('S', 2022, 7, day);
    ASSERT_TRUE(Doc()->AddExamination(r, -1));
  }
  {
    ScriptedResponder responder;
    Main()->ExecuteCommand(ID_INNSAMLING_LAGRE);
    ASSERT_EQ(responder.Notices().value(0), u"2 undersøkelser ble lagret."_s);
  }
  m_saved += 2;
  EXPECT_LT(inTheFileAlone(), m_saved) << "the save itself leaves its pages in the WAL";
  QDeadlineTimer deadline(30000);
  while (inTheFileAlone() != m_saved && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  EXPECT_EQ(inTheFileAlone(), m_saved) << "once the workstation is idle";

  // Another workstation stays logged in, so closing this one's connection does
  // not bring the file up to date by itself.
  const QString other = u"other-workstation"_s;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, other);
    db.setDatabaseName(m_path);
    ASSERT_TRUE(db.open());
  }
  Save(22);  // not through "Lagre": nothing waits for an idle moment
  app->CloseAllDocuments();
  app->ExitInstance();
  app.reset();
  EXPECT_EQ(inTheFileAlone(), m_saved) << "at the logout";
  QSqlDatabase::database(other, false).close();
  QSqlDatabase::removeDatabase(other);
}
