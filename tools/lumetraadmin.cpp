// lumetra-admin: creates embedded clinic databases, adds users, builds the demo
// clinic and writes the profile's connect identifier.
#include "platform/system/messagepresenter.h"
#include "platform/system/messageseam.h"
#include "platform/system/profilefile.h"
#include "demo/democlinic.h"
#include "db/orasession.h"
#include "exam/dicom/dicomexport.h"
#include "exam/dicom/dicomimport.h"
#include "exam/dicom/dicompull.h"
#include "exam/dicom/dicomsender.h"
#include "exam/dicom/dicomsettings.h"
#include "exam/dicom/printoutpdf.h"
#include "platform/database/dbusersession.h"
#include "db/klinorschema.h"
#include "db/klinorserverschema.h"
#include "platform/database/pgconnectid.h"
#include "db/accesslog.h"
#include "db/logcollector.h"
#include "platform/database/dberrorhandle.h"
#include "tools/auditcommands.h"
#include "tools/clinicbackup.h"
#include "tools/clinicfile.h"
#include "tools/journalcommands.h"
#include "tools/commandline.h"
#include "tools/dicompullcommand.h"
#include "tools/serveradmin.h"
#include "tools/worklistserve.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <string>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

const char kUsage[] =
    "Usage:\n"
    "  lumetra-admin create DB [--group NAME]  create an empty clinic database\n"
    "  lumetra-admin demo DB [--group NAME]    create the demo clinic; prints its user and password\n"
    "  lumetra-admin add-user DB NAME NUMBER   add a user; the password is read twice\n"
    "                                          from the terminal or standard input\n"
    "  lumetra-admin upgrade DB                bring a clinic database of an older schema\n"
    "                                          version up to date, in one transaction\n"
    "  lumetra-admin profile CONNECT-ID [--profile FILE]\n"
    "                                          write the database connect identifier\n"
    "                                          (for an embedded database: sqlite:PATH,\n"
    "                                          for a clinic server: postgresql://HOST:PORT/DATABASE,\n"
    "                                          a primary and its standbys: HOST1:PORT1,HOST2:PORT2)\n"
    "  lumetra-admin audit DB [--patient NR] [--user NAME] [--since YYYY-MM-DD]\n"
    "                                          the access log as CSV (times in UTC), oldest first\n"
    "  lumetra-admin audit-verify DB [--against FILE [FILE...]]\n"
    "                                          check the access log's hash chain and, with\n"
    "                                          --against, the log collector's copy; exits 1\n"
    "                                          naming the first row that does not fit\n"
    "  lumetra-admin backup DB DEST            a consistent copy of the embedded database while\n"
    "                                          workstations run, with the file's own rights,\n"
    "                                          checked as verify checks\n"
    "  lumetra-admin restore BACKUP DB         put a backup in place, with an access-log row\n"
    "                                          naming it and its newest row\n"
    "  lumetra-admin verify DB                 integrity, schema version, access-log chain and\n"
    "                                          the number of examinations; exits 1 on a fault\n"
    "  lumetra-admin dicom-export CONNECT-ID --patient NR --out DIR [--newest N] [--reports]\n"
    "                                          the patient's examinations as DICOM files, all\n"
    "                                          or the newest N; with --reports their printouts too\n"
    "  lumetra-admin dicom-send CONNECT-ID --patient NR --to AET@HOST:PORT [--calling AET]\n"
    "                                          the patient's examinations to a PACS\n"
    "  lumetra-admin dicom-import CONNECT-ID FILE...\n"
    "                                          OPV files into the register, stored at once\n"
    "  lumetra-admin dicom-pull CONNECT-ID --patient NR [--since YYYY-MM-DD] [--from AET@HOST:PORT]\n"
    "                                          [--take-spelling NAME]\n"
    "                                          the patient's OPV from the PACS (the profile's Pull\n"
    "                                          keys, else the send keys), each stored as dicom-import\n"
    "                                          stores it; a name spelled otherwise than the register's\n"
    "                                          is asked about on a terminal, else left until the pull\n"
    "                                          names that spelling with --take-spelling\n"
    "  lumetra-admin worklist-serve CONNECT-ID\n"
    "                                          the Modality Worklist of the schedule on the profile's\n"
    "                                          port and AE title (section DICOM) for its Callers,\n"
    "                                          until interrupted; takes no examinations\n"
    "  lumetra-admin journal list CONNECT-ID   the collected examinations on this machine that\n"
    "                                          wait or were set aside, with the reason\n"
    "  lumetra-admin journal take CONNECT-ID [FILE...]\n"
    "                                          check them again (all, or the files named) and\n"
    "                                          store those that pass now\n"
    "  lumetra-admin journal discard CONNECT-ID FILE...\n"
    "                                          delete files that were set aside\n"
    "  lumetra-admin --help\n"
    "An existing database file is never overwritten. A new one (with its -wal and -shm)\n"
    "is for its owner alone (0600), or with --group for its owner and that group (0660).\n"
    "A file that is not a text profile is never written as one. An option a command\n"
    "does not know is refused before anything is made; after -- every word is an argument.\n"
    "On a clinic server DB is postgresql://ADMIN@HOST:PORT[,HOST:PORT...]/DATABASE (of several\n"
    "hosts, the one that takes writes): create makes the klinor schema in that existing\n"
    "database, add-user a login role with a clinician's grants. The\n"
    "administrator's password comes from PGPASSWORD or ~/.pgpass, else it is asked for.\n"
    "The dicom, worklist-serve and journal commands log in as a clinician: the user name and the password are read\n"
    "from the terminal or standard input, one line each. Their DICOM settings are the\n"
    "profile's section DICOM.\n";

// Messages of the shared code (a failed store, say) go to standard error.
class StderrPresenter final : public MessagePresenter {
 public:
  MsgAnswer Present(const Message& m) override {
    std::cerr << m.text.toStdString() << '\n';
    return CautiousAnswer(m.buttons);
  }
};

int Fail(const QString& message) {
  std::cerr << "lumetra-admin: " << message.toStdString() << '\n';
  return 1;
}

int Usage() {
  std::cerr << kUsage;
  return 2;
}

bool IsTerminal() {
#ifdef Q_OS_WIN
  return _isatty(_fileno(stdin));
#else
  return isatty(STDIN_FILENO);
#endif
}

// One line from standard input; on a terminal without echo.
bool ReadSecret(const char* prompt, QString& secret) {
  const bool terminal = IsTerminal();
#ifdef Q_OS_WIN
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (terminal) {
    GetConsoleMode(in, &mode);
    SetConsoleMode(in, mode & ~ENABLE_ECHO_INPUT);
  }
#else
  termios saved{};
  if (terminal) {
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
#endif
  if (terminal) std::cerr << prompt << std::flush;
  std::string line;
  const bool ok = static_cast<bool>(std::getline(std::cin, line));
  if (terminal) {
    std::cerr << '\n';
#ifdef Q_OS_WIN
    SetConsoleMode(in, mode);
#else
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
#endif
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  secret = QString::fromStdString(line);
  std::fill(line.begin(), line.end(), '\0');
  return ok;
}

bool Prompt(const QString& prompt, QString& password) {
  return ReadSecret(prompt.toLocal8Bit().constData(), password);
}

int ServerCreate(const QString& connectId) {
  ServerAdmin admin;
  QString error;
  if (!admin.Open(connectId, Prompt, error)) return Fail(error);
  QSqlDatabase db = admin.Database();
  if (!KlinorServerSchema::Create(db, error)) return Fail(error);
  if (!AuditCommands::LogOnServer(db, AccessAction::kSchemaCreated, {}, error)) return Fail(error);
  std::cout << "Created the klinor schema in " << admin.Id().WithoutRole().toStdString() << '\n';
  return 0;
}

// Makes the database file with its access rights; on failure nothing of it is left.
bool MakeClinicFile(const QString& path, const QString& group, const std::function<bool(QString&)>& make,
                    QString& error) {
  ClinicFile file(path);
  return (group.isEmpty() || file.SetGroup(group, error)) && file.Make(make, error);
}

int Create(const QString& path, const QString& group) {
  if (PgConnectId::IsServerId(path)) return group.isEmpty() ? ServerCreate(path) : Usage();
  QString error;
  if (!MakeClinicFile(path, group, [&](QString& e) {
        return KlinorSchema::Create(path, e) && AuditCommands::LogOnFile(path, AccessAction::kSchemaCreated, {}, e);
      }, error))
    return Fail(error);
  std::cout << "Created " << path.toStdString() << '\n';
  return 0;
}

int Demo(const QString& path, const QString& group) {
  DemoClinic::Result result;
  QString error;
  if (PgConnectId::IsServerId(path)) {
    if (!group.isEmpty()) return Usage();
    ServerAdmin admin;
    if (!admin.Open(path, Prompt, error)) return Fail(error);
    QSqlDatabase db = admin.Database();
    if (!DemoClinic::BuildOnServer(db, admin.Id().WithoutRole(), result, error) ||
        !AuditCommands::LogOnServer(db, AccessAction::kSchemaCreated, u"demo"_s, error))
      return Fail(error);
  } else if (!MakeClinicFile(path, group, [&](QString& e) {
               return DemoClinic::Build(path, result, e) &&
                      AuditCommands::LogOnFile(path, AccessAction::kSchemaCreated, u"demo"_s, e);
             }, error)) {
    return Fail(error);
  }
  std::cout << "Demo clinic " << path.toStdString() << ": " << result.patients << " patients, "
            << result.examinations << " examinations\n"
            << "User:     " << result.userName.toStdString() << '\n'
            << "Password: " << result.password.toStdString() << "   (shown only now)\n";
  return 0;
}

int AddUser(const QString& path, const QString& name, const QString& numberText) {
  bool numeric = false;
  const int number = numberText.toInt(&numeric);
  if (!numeric) return Fail(u"NUMBER must be an integer, not \"%1\"."_s.arg(numberText));
  const bool server = PgConnectId::IsServerId(path);
  if (!server && !QFileInfo(path).isFile()) return Fail(u"%1 does not exist."_s.arg(path));
  // On a server the administrator's password, where one is asked for, comes first.
  ServerAdmin admin;
  QString error;
  if (server && !admin.Open(path, Prompt, error)) return Fail(error);
  if (!server) {  // a file of another kind or version is refused before any password is asked for
    const QString probe = u"lumetra-admin-probe"_s;
    if (!KlinorSchema::OpenCurrent(probe, path, error)) return Fail(error);
    QSqlDatabase::database(probe, false).close();
    QSqlDatabase::removeDatabase(probe);
  }
  QString password, again;
  if (!ReadSecret("Password: ", password) || !ReadSecret("Password again: ", again))
    return Fail(u"No password was given."_s);
  if (password != again) return Fail(u"The two passwords differ."_s);
  const QString connection = u"lumetra-admin"_s;
  bool ok = false;
  if (server) {
    QSqlDatabase db = admin.Database();
    ok = KlinorServerSchema::AddUser(db, name, number, password, error);
  } else if ((ok = KlinorSchema::OpenCurrent(connection, path, error))) {
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    ok = KlinorSchema::AddUser(db, name, number, password, error);
    db.close();
  }
  if (!server) QSqlDatabase::removeDatabase(connection);
  password.fill(QChar(u'\0'));
  again.fill(QChar(u'\0'));
  if (!ok) return Fail(error);
  const QString added = u"%1 (%2)"_s.arg(name.trimmed().toUpper()).arg(number);
  if (server) {
    QSqlDatabase db = admin.Database();
    ok = AuditCommands::LogOnServer(db, AccessAction::kUserAdded, added, error);
  } else {
    ok = AuditCommands::LogOnFile(path, AccessAction::kUserAdded, added, error);
  }
  if (!ok) return Fail(u"the user was added, but the access log could not take its row: "_s + error);
  std::cout << "Added user " << name.trimmed().toUpper().toStdString() << " (" << number << ")\n";
  return 0;
}

int Upgrade(const QString& path) {
  QStringList applied;
  QString error;
  bool ok = false;
  QString where = path;
  if (PgConnectId::IsServerId(path)) {
    ServerAdmin admin;
    if (!admin.Open(path, Prompt, error)) return Fail(error);
    QSqlDatabase db = admin.Database();
    ok = KlinorServerSchema::Upgrade(db, applied, error);
    where = admin.Id().WithoutRole();
    if (ok && !applied.isEmpty() &&
        !AuditCommands::LogOnServer(db, AccessAction::kSchemaUpgraded, applied.join(u"; "_s), error))
      return Fail(u"the schema was upgraded, but "_s + error);
  } else {
    ok = KlinorSchema::Upgrade(path, applied, error);
    if (ok && !applied.isEmpty() &&
        !AuditCommands::LogOnFile(path, AccessAction::kSchemaUpgraded, applied.join(u"; "_s), error))
      return Fail(u"the schema was upgraded, but "_s + error);
  }
  if (!ok) return Fail(error + u"\nNothing was changed."_s);
  if (applied.isEmpty()) {
    std::cout << where.toStdString() << " has the current schema version; nothing to do\n";
    return 0;
  }
  std::cout << "Upgraded " << where.toStdString() << ":\n";
  for (const QString& step : applied) std::cout << "  " << step.toStdString() << '\n';
  return 0;
}

int Profile(const QString& connectId, const QString& file) {
  const QString path = file.isEmpty() ? ProfileFile::DefaultPath() : file;
  if (connectId.size() < 4) return Fail(u"The connect identifier is too short."_s);
  if (PgConnectId::IsServerId(connectId)) {
    // The profile names the server only: the login dialog gives the role and its password.
    PgConnectId id;
    QString error;
    if (!PgConnectId::Parse(connectId, id, error)) return Fail(error);
    if (!id.Role().isEmpty())
      return Fail(u"The profile's identifier carries no credentials: leave out \"%1@\"."_s.arg(id.Role()));
  }
  if (!ProfileFile::IsTextProfile(path))
    return Fail(u"%1 is not a profile (not a text file of settings); it is left as it is."_s.arg(path));
  if (!ProfileFile::WriteString(path, u"LUM"_s, u"IPAddr"_s, connectId))
    return Fail(u"Cannot write %1."_s.arg(path));
  std::cout << "Wrote IPAddr=" << connectId.toStdString() << " to " << path.toStdString() << '\n';
  return 0;
}

// The database's reason why the access log took no row.
QString AccessLogReason(OraSession& session) {
  DbErrorRecord record;
  if (session.m_error && session.m_error->Get(1, record) && !record.text.isEmpty())
    return u"the access log could not take its row: "_s + record.text;
  return u"the access log could not take its row"_s;
}

// A clinician's session for the dicom commands: user name and password from the
// terminal or standard input. The login and a refusal are logged as the
// program's are, the command named.
bool ClinicianLogin(OraSession& session, const QString& connectId, const QString& command) {
  QString user, password;
  if (!ReadSecret("User: ", user) || !ReadSecret("Password: ", password)) {
    Fail(u"No user name and password were given."_s);
    return false;
  }
  const OraLoginResult login = OraLogin(session, connectId, user.trimmed().toUpper(), password);
  password.fill(QChar(u'\0'));
  if (login.kind == OraLoginResult::kSetupFailed) {
    Fail(login.setupMessage);
    return false;
  }
  if (login.kind == OraLoginResult::kRefused) {
    // Beyond the workstation's refusals a minute a command's own is not written.
    AccessLog::WriteRefusedLogin(session, user);
    Fail(u"The database refused the user name or the password."_s);
    return false;
  }
  if (!AccessLog::Write(session, AccessAction::kLogin, -1, -1, u"lumetra-admin "_s + command)) {
    Fail(AccessLogReason(session));
    return false;
  }
  return true;
}

bool PatientNumber(const QString& text, std::int32_t& number) {
  bool ok = false;
  number = text.toInt(&ok);
  if (!ok) Fail(u"--patient takes the patient number, not \"%1\"."_s.arg(text));
  return ok;
}

int DicomExport(const CommandLine& line) {
  const QString connectId = line.Arguments()[0];
  const QString patientText = line.Value(u"--patient"_s), folder = line.Value(u"--out"_s);
  const bool reports = line.Has(u"--reports"_s);
  if (patientText.isEmpty() || folder.isEmpty()) return Usage();
  int newest = 0;
  if (line.Has(u"--newest"_s)) {
    bool numeric = false;
    newest = line.Value(u"--newest"_s).toInt(&numeric);
    if (!numeric || newest < 1)
      return Fail(u"--newest takes a number of examinations, not \"%1\"."_s.arg(line.Value(u"--newest"_s)));
  }
  std::int32_t patient = 0;
  if (!PatientNumber(patientText, patient)) return 1;
  OraSession session;
  if (!ClinicianLogin(session, connectId, u"dicom-export"_s)) return 1;
  // Logged before any file is written; without its row nothing is exported.
  if (!AccessLog::Write(session, AccessAction::kDicomExported, patient, -1, u"til "_s + folder))
    return Fail(AccessLogReason(session));
  const DicomSettings settings = DicomSettings::FromProfile(ProfileFile::DefaultPath());
  const QString user = session.m_userSession ? session.m_userSession->UserName() : QString();
  const DicomExportResult result =
      ExportPatientDicom(session, patient, folder, settings, newest, [&](PatientInstances& built) {
        if (reports) PrintoutPdf::AddTo(built, settings, user);
      });
  for (const QString& file : result.written) std::cout << file.toStdString() << '\n';
  if (!result.ok) return Fail(result.error);
  std::cout << "Wrote " << result.written.size() << " DICOM files to " << folder.toStdString() << ": ";
  if (result.examinations == result.stored)
    std::cout << "all " << result.stored << " examinations of patient " << patient;
  else
    std::cout << "the newest " << result.examinations << " of the " << result.stored << " examinations of patient "
              << patient;
  std::cout << (reports ? ", with their printouts\n" : "\n");
  return 0;
}

int DicomSend(const CommandLine& line) {
  const QString connectId = line.Arguments()[0];
  const QString patientText = line.Value(u"--patient"_s), to = line.Value(u"--to"_s);
  QString calling = line.Value(u"--calling"_s);
  if (patientText.isEmpty() || to.isEmpty()) return Usage();
  std::int32_t patient = 0;
  if (!PatientNumber(patientText, patient)) return 1;
  DicomPeer peer;
  if (!DicomPeer::Parse(to, peer)) return Fail(u"--to takes AET@HOST:PORT, not \"%1\"."_s.arg(to));
  const DicomSettings settings = DicomSettings::FromProfile(ProfileFile::DefaultPath());
  if (calling.isEmpty()) calling = settings.CallingAeTitle();
  OraSession session;
  if (!ClinicianLogin(session, connectId, u"dicom-send"_s)) return 1;
  // Logged before anything leaves; without its row nothing is sent.
  if (!AccessLog::Write(session, AccessAction::kDicomSent, patient, -1, u"til "_s + to))
    return Fail(AccessLogReason(session));
  DicomSendOptions options;
  options.timeout = settings.timeout;
  // Each instance's line as it ends, not all at the end of a long send.
  options.outcome = [](const QString& line, bool sent) {
    (sent ? std::cout : std::cerr) << line.toStdString() << std::endl;
  };
  const DicomSendResult result = SendPatientDicom(session, patient, peer, calling, settings, options);
  if (!result.ok) return Fail(result.error);
  std::cout << "Sent " << result.sent << " instances to " << to.toStdString() << '\n';
  return 0;
}

int ServeWorklist(const CommandLine& line) {
  const DicomSettings settings = DicomSettings::FromProfile(ProfileFile::DefaultPath());
  OraSession session;
  if (!ClinicianLogin(session, line.Arguments()[0], u"worklist-serve"_s)) return 1;
  return WorklistServe::Run(session, settings);
}

int DicomImport(const CommandLine& line) {
  QStringList args = line.Arguments();
  const QString connectId = args.takeFirst();
  OraSession session;
  if (!ClinicianLogin(session, connectId, u"dicom-import"_s)) return 1;
  int refused = 0;
  for (const QString& file : args) {
    const DicomImportResult result = ImportDicomFile(session, file);
    if (result.stored && !AccessLog::Write(session, AccessAction::kImported, result.patientNumber,
                                           result.lopenummer, QFileInfo(file).fileName())) {
      std::cerr << "lumetra-admin: " << file.toStdString() << " was stored, but "
                << AccessLogReason(session).toStdString() << '\n';
      ++refused;
    } else if (result.stored) {
      std::cout << "Stored " << file.toStdString() << " for patient " << result.patientNumber << " as examination "
                << result.lopenummer << '\n';
      if (!result.warning.isEmpty()) {
        std::cerr << "lumetra-admin: " << file.toStdString() << ": " << result.warning.toStdString() << '\n';
        ++refused;
      }
    } else {
      std::cerr << "lumetra-admin: " << file.toStdString() << " refused: " << result.reason.toStdString() << '\n';
      ++refused;
    }
  }
  return refused == 0 ? 0 : 1;
}

int DicomPullFromPacs(const CommandLine& line) {
  const QString connectId = line.Arguments()[0];
  const QString patientText = line.Value(u"--patient"_s), sinceText = line.Value(u"--since"_s);
  if (patientText.isEmpty()) return Usage();
  DicomPullCommand::Request request;
  if (!PatientNumber(patientText, request.patient)) return 1;
  if (line.Has(u"--since"_s)) {
    request.since = QDate::fromString(sinceText, u"yyyy-MM-dd"_s);
    if (!request.since.isValid()) return Fail(u"--since takes a date YYYY-MM-DD, not \"%1\"."_s.arg(sinceText));
  }
  request.takeSpelling = line.Value(u"--take-spelling"_s);
  const DicomSettings settings = DicomSettings::FromProfile(ProfileFile::DefaultPath());
  DicomPeer pacs;
  if (line.Has(u"--from"_s)) {
    if (!DicomPeer::Parse(line.Value(u"--from"_s), pacs))
      return Fail(u"--from takes AET@HOST:PORT, not \"%1\"."_s.arg(line.Value(u"--from"_s)));
  } else if (!DicomPull::PacsOf(settings, pacs)) {
    return Fail(u"No PACS to pull from: set PullAETitle, PullHost and PullPort (or the Peer keys) in section "
                u"DICOM of the profile, or give --from AET@HOST:PORT."_s);
  }
  request.command = u"lumetra-admin dicom-pull %1 --patient %2"_s.arg(connectId).arg(request.patient);
  if (request.since.isValid()) request.command += u" --since "_s + sinceText;
  if (line.Has(u"--from"_s)) request.command += u" --from "_s + pacs.Text();
  OraSession session;
  if (!ClinicianLogin(session, connectId, u"dicom-pull"_s)) return 1;
  DicomPullCommand::Ask ask;
  if (IsTerminal())
    ask = [](const QString& question) {
      std::cout << question.toStdString() << std::flush;
      std::string answer;
      if (!std::getline(std::cin, answer)) return false;
      return answer == "y" || answer == "Y" || answer == "yes" || answer == "j" || answer == "J" || answer == "ja";
    };
  return DicomPullCommand::Run(session, settings, pacs, request, ask, std::cout, std::cerr);
}

int Journal(const CommandLine& line) {
  QStringList args = line.Arguments();
  const QString what = args.takeFirst();
  const QString connectId = args.takeFirst();
  if (what != u"list"_s && what != u"take"_s && what != u"discard"_s) return Usage();
  if ((what == u"list"_s && !args.isEmpty()) || (what == u"discard"_s && args.isEmpty())) return Usage();
  OraSession session;
  if (!ClinicianLogin(session, connectId, u"journal "_s + what)) return 1;
  if (what == u"list"_s) return JournalCommands::List(session, std::cout);
  if (what == u"take"_s) return JournalCommands::Take(session, args, std::cout, std::cerr);
  return JournalCommands::Discard(session, args, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char* argv[]) {
  // Printouts are rendered by the charts: widgets, offscreen, for --reports only.
  bool widgets = false;
  for (int i = 1; i < argc; ++i) widgets = widgets || std::string(argv[i]) == "--reports";
  QTemporaryDir runtime;  // private (0700), for a session without one
  if (widgets) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
      qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  }
  std::unique_ptr<QCoreApplication> application =
      widgets ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
  QCoreApplication& app = *application;
  StderrPresenter presenter;
  SetMessagePresenter(&presenter);
  LogCollector::Process().UseProfile(ProfileFile::DefaultPath());  // the access log's copy, where one is set
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) return Usage();
  const QString command = args.takeFirst();
  if (command == u"help"_s || CommandLine::AsksForHelp(args) || command == u"--help"_s || command == u"-h"_s) {
    std::cout << kUsage;
    return 0;
  }
  // Each command's options and its number of arguments; a command line that is
  // not one of them is refused before anything is made, asked or written.
  struct Command {
    QString name;
    std::vector<CommandLine::Option> options;
    int minArguments, maxArguments;
    std::function<int(const CommandLine&)> run;
  };
  const auto value = [](const char* name) { return CommandLine::Option{QString::fromLatin1(name), true}; };
  // The audit commands read their options from the words, database first.
  const auto words = [](const CommandLine& line) {
    QStringList words = line.Arguments();
    for (const QString& option : {u"--patient"_s, u"--user"_s, u"--since"_s})
      if (line.Has(option)) words << option << line.Value(option);
    return words;
  };
  const Command commands[] = {
      {u"create"_s, {value("--group")}, 1, 1,
       [](const CommandLine& l) { return Create(l.Arguments()[0], l.Value(u"--group"_s)); }},
      {u"demo"_s, {value("--group")}, 1, 1,
       [](const CommandLine& l) { return Demo(l.Arguments()[0], l.Value(u"--group"_s)); }},
      {u"add-user"_s, {}, 3, 3,
       [](const CommandLine& l) { return AddUser(l.Arguments()[0], l.Arguments()[1], l.Arguments()[2]); }},
      {u"audit"_s, {value("--patient"), value("--user"), value("--since")}, 1, 1,
       [&](const CommandLine& l) {
         const int rc = AuditCommands::Audit(words(l), Prompt);
         return rc == 2 ? Usage() : rc;
       }},
      {u"audit-verify"_s, {value("--against")}, 1, std::numeric_limits<int>::max(),
       [&](const CommandLine& l) {
         // The database, then the collector's files: the one after --against and the words after the database.
         QStringList words = l.Arguments();
         if (words.size() > 1 && !l.Has(u"--against"_s)) return Usage();
         if (l.Has(u"--against"_s)) words.insert(1, l.Value(u"--against"_s));
         const int rc = AuditCommands::Verify(words, Prompt);
         return rc == 2 ? Usage() : rc;
       }},
      {u"upgrade"_s, {}, 1, 1, [](const CommandLine& l) { return Upgrade(l.Arguments()[0]); }},
      {u"backup"_s, {}, 2, 2,
       [](const CommandLine& l) { return ClinicBackup::Backup(l.Arguments()[0], l.Arguments()[1]); }},
      {u"restore"_s, {}, 2, 2,
       [](const CommandLine& l) { return ClinicBackup::Restore(l.Arguments()[0], l.Arguments()[1]); }},
      {u"verify"_s, {}, 1, 1, [](const CommandLine& l) { return ClinicBackup::Verify(l.Arguments()[0], Prompt); }},
      {u"profile"_s, {value("--profile")}, 1, 1,
       [](const CommandLine& l) { return Profile(l.Arguments()[0], l.Value(u"--profile"_s)); }},
      {u"dicom-export"_s, {value("--patient"), value("--out"), value("--newest"), {u"--reports"_s, false}}, 1, 1,
       DicomExport},
      {u"dicom-send"_s, {value("--patient"), value("--to"), value("--calling")}, 1, 1, DicomSend},
      {u"dicom-import"_s, {}, 2, std::numeric_limits<int>::max(), DicomImport},
      {u"dicom-pull"_s, {value("--patient"), value("--since"), value("--from"), value("--take-spelling")}, 1, 1,
       DicomPullFromPacs},
      {u"worklist-serve"_s, {}, 1, 1, ServeWorklist},
      {u"journal"_s, {}, 2, std::numeric_limits<int>::max(), Journal},
  };
  for (const Command& c : commands) {
    if (c.name != command) continue;
    CommandLine line;
    QString error;
    if (!line.Parse(args, c.options, c.minArguments, c.maxArguments, error)) {
      std::cerr << "lumetra-admin " << command.toStdString() << ": " << error.toStdString() << '\n';
      return Usage();
    }
    return c.run(line);
  }
  return Usage();
}
