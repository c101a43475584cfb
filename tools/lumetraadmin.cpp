// lumetra-admin: creates embedded clinic databases, adds users, builds the demo
// clinic and writes the profile's connect identifier.
#include "platform/system/messagepresenter.h"
#include "platform/system/uitext.h"
#include "platform/system/toollanguage.h"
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

// The commands and their words; printed by --help and after a command line that
// is not one of them.
QString UsageText() {
  // One single text, so a translation replaces it whole and can line up its own columns. A new
  // command needs its lines here as well as its row in main's table.
  return UI_TR("Lumetra",
      "Bruk:\n"
      "  lumetra-admin create DB [--group NAVN]  lag en tom klinikkdatabase\n"
      "  lumetra-admin demo DB [--group NAVN]    lag demoklinikken; skriver ut brukeren og passordet\n"
      "  lumetra-admin add-user DB NAVN NUMMER   legg til en bruker; passordet leses to ganger\n"
      "                                          fra terminalen eller standard inn\n"
      "  lumetra-admin upgrade DB                oppdater en klinikkdatabase med en eldre\n"
      "                                          skjemaversjon, i én transaksjon\n"
      "  lumetra-admin profile KOBLINGS-ID [--profile FIL]\n"
      "                                          skriv databasens koblingsidentifikator i profilen\n"
      "                                          (for en innebygd database: sqlite:STI,\n"
      "                                          for en klinikkserver: postgresql://VERT:PORT/DATABASE,\n"
      "                                          en primær og dens reserver: VERT1:PORT1,VERT2:PORT2)\n"
      "  lumetra-admin audit DB [--patient NR] [--user NAVN] [--since ÅÅÅÅ-MM-DD]\n"
      "                                          tilgangsloggen som CSV (tider i UTC), eldste først\n"
      "  lumetra-admin audit-verify DB [--against FIL [FIL...]]\n"
      "                                          kontroller tilgangsloggens hashkjede og, med\n"
      "                                          --against, loggsamlerens kopi; avslutter med 1\n"
      "                                          og nevner den første raden som ikke passer\n"
      "  lumetra-admin backup DB MÅL             en konsistent kopi av den innebygde databasen mens\n"
      "                                          arbeidsstasjonene arbeider, med filens egne rettigheter,\n"
      "                                          kontrollert slik verify kontrollerer\n"
      "  lumetra-admin restore KOPI DB           sett en sikkerhetskopi på plass, med en rad i\n"
      "                                          tilgangsloggen som nevner den og dens nyeste rad\n"
      "  lumetra-admin verify DB                 integritet, skjemaversjon, tilgangsloggens kjede og\n"
      "                                          antall undersøkelser; avslutter med 1 ved en feil\n"
      "  lumetra-admin dicom-export KOBLINGS-ID --patient NR --out MAPPE [--newest N] [--reports]\n"
      "                                          pasientens undersøkelser som DICOM-filer, alle\n"
      "                                          eller de N nyeste; med --reports også utskriftene\n"
      "  lumetra-admin dicom-send KOBLINGS-ID --patient NR --to AET@VERT:PORT [--calling AET]\n"
      "                                          pasientens undersøkelser til et PACS\n"
      "  lumetra-admin dicom-import KOBLINGS-ID FIL...\n"
      "                                          OPV-filer inn i registeret, lagret straks\n"
      "  lumetra-admin dicom-pull KOBLINGS-ID --patient NR [--since ÅÅÅÅ-MM-DD] [--from AET@VERT:PORT]\n"
      "                                          [--take-spelling NAVN]\n"
      "                                          pasientens OPV fra PACS (profilens Pull-nøkler, ellers\n"
      "                                          sendenøklene), hver lagret slik dicom-import lagrer;\n"
      "                                          et navn stavet annerledes enn registerets spørres om\n"
      "                                          på en terminal, ellers blir det stående til hentingen\n"
      "                                          nevner den stavemåten med --take-spelling\n"
      "  lumetra-admin worklist-serve KOBLINGS-ID\n"
      "                                          arbeidslisten (Modality Worklist) over timeplanen på\n"
      "                                          profilens port og AE-tittel (seksjon DICOM) for dens\n"
      "                                          Callers, til den avbrytes; tar ikke imot undersøkelser\n"
      "  lumetra-admin journal list KOBLINGS-ID  de innsamlede undersøkelsene på denne maskinen som\n"
      "                                          venter eller ble lagt til side, med grunnen\n"
      "  lumetra-admin journal take KOBLINGS-ID [FIL...]\n"
      "                                          kontroller dem igjen (alle, eller filene som nevnes)\n"
      "                                          og lagre dem som nå passerer\n"
      "  lumetra-admin journal discard KOBLINGS-ID FIL...\n"
      "                                          slett filer som ble lagt til side\n"
      "  lumetra-admin --help\n"
      "En eksisterende databasefil overskrives aldri. En ny (med sin -wal og -shm) er\n"
      "for eieren alene (0600), eller med --group for eieren og den gruppen (0660).\n"
      "En fil som ikke er en tekstprofil, skrives aldri som en. Et valg en kommando\n"
      "ikke kjenner, avvises før noe lages; etter -- er hvert ord et argument.\n"
      "På en klinikkserver er DB postgresql://ADMIN@VERT:PORT[,VERT:PORT...]/DATABASE (av flere\n"
      "verter den som tar imot skriving): create lager klinor-skjemaet i den eksisterende\n"
      "databasen, add-user en innloggingsrolle med en klinikers rettigheter.\n"
      "Administratorens passord kommer fra PGPASSWORD eller ~/.pgpass, ellers spørres det etter.\n"
      "Kommandoene dicom, worklist-serve og journal logger inn som kliniker: brukernavnet og\n"
      "passordet leses fra terminalen eller standard inn, én linje hver. DICOM-innstillingene\n"
      "deres er profilens seksjon DICOM.\n");
}

// Messages of the shared code (a failed store, say) go to standard error.
class StderrPresenter final : public MessagePresenter {
 public:
  // Nobody is asked anything here: the text is printed and CautiousAnswer picks the reply from the
  // buttons the message offers, so a command never waits for a click.
  MsgAnswer Present(const Message& m) override {
    std::cerr << m.text.toStdString() << '\n';
    return CautiousAnswer(m.buttons);
  }
};

// Returns 1, the exit code of a command that failed, so a caller can write "return Fail(...)". A
// wrong command line gives 2 through Usage instead.
int Fail(const QString& message) {
  std::cerr << "lumetra-admin: " << message.toStdString() << '\n';
  return 1;
}

// Goes to standard error, so a script reading a command's results does not take the text for data.
// Asking for help prints the same text on standard output and gives 0.
int Usage() {
  std::cerr << UsageText().toStdString();
  return 2;
}

// Looks at standard input alone: with the output sent to a file but the keyboard still attached,
// this is true and prompts are shown.
bool IsTerminal() {
#ifdef Q_OS_WIN
  return _isatty(_fileno(stdin));
#else
  return isatty(STDIN_FILENO);
#endif
}

// One line from standard input; on a terminal without echo.
bool ReadSecret(const QString& prompt, QString& secret) {
  // Asked once and kept, so the echo is restored below exactly when it was switched off here.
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
    // A copy with the echo flag cleared; saved stays unchanged for the restore after the read.
    // TCSAFLUSH also drops input typed before the switch, so stray keys do not become part of the
    // secret.
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
#endif
  // The prompt goes to standard error, apart from results on standard output, and is left out when
  // the input is piped.
  if (terminal) std::cerr << prompt.toStdString() << std::flush;
  std::string line;
  // False when the input ends before a single character. An empty line gives true and an empty
  // secret, and a last line without a line break is still accepted.
  const bool ok = static_cast<bool>(std::getline(std::cin, line));
  if (terminal) {
    // The Enter that ended the input was not echoed, so the line break is written here.
    std::cerr << '\n';
#ifdef Q_OS_WIN
    SetConsoleMode(in, mode);
#else
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
#endif
  }
  // Piped text with Windows line endings keeps a '\r' after getline: "abc\r" becomes "abc".
  if (!line.empty() && line.back() == '\r') line.pop_back();
  secret = QString::fromStdString(line);
  std::fill(line.begin(), line.end(), '\0');
  return ok;
}

// The callback handed to the server and audit commands as their password prompt. It returns false
// when the input has ended, as ReadSecret does.
bool Prompt(const QString& prompt, QString& password) {
  return ReadSecret(prompt, password);
}

// The access log is a table in the klinor schema, so its first row can be written only after
// Create has made that schema. The printed identifier leaves out the administrator's role.
int ServerCreate(const QString& connectId) {
  ServerAdmin admin;
  QString error;
  if (!admin.Open(connectId, Prompt, error)) return Fail(error);
  QSqlDatabase db = admin.Database();
  if (!KlinorServerSchema::Create(db, error)) return Fail(error);
  if (!AuditCommands::LogOnServer(db, AccessAction::kSchemaCreated, {}, error)) return Fail(error);
  std::cout << UI_TR("Lumetra", "Laget klinor-skjemaet i %1").arg(admin.Id().WithoutRole()).toStdString() << '\n';
  return 0;
}

// Makes the database file with its access rights; on failure nothing of it is left.
bool MakeClinicFile(const QString& path, const QString& group, const std::function<bool(QString&)>& make,
                    QString& error) {
  // The group is settled before Make runs, because Make reads it for both the umask and the final
  // mode. An unknown group therefore ends the call before any file is made.
  ClinicFile file(path);
  return (group.isEmpty() || file.SetGroup(group, error)) && file.Make(make, error);
}

int Create(const QString& path, const QString& group) {
  // --group concerns a file's rights, so together with a server identifier it makes the command
  // line wrong: exit code 2, and no connection is opened.
  if (PgConnectId::IsServerId(path)) return group.isEmpty() ? ServerCreate(path) : Usage();
  QString error;
  // Creating the schema and writing its log row form one callback. When the row cannot be written
  // the callback fails, and MakeClinicFile removes the new file, so a created database is kept
  // only together with the row that records its creation.
  if (!MakeClinicFile(path, group, [&](QString& e) {
        return KlinorSchema::Create(path, e) && AuditCommands::LogOnFile(path, AccessAction::kSchemaCreated, {}, e);
      }, error))
    return Fail(error);
  std::cout << UI_TR("Lumetra", "Laget %1").arg(path).toStdString() << '\n';
  return 0;
}

int Demo(const QString& path, const QString& group) {
  // Filled by the builder on either path, with the counts and the login that are printed at the
  // end.
  DemoClinic::Result result;
  QString error;
  if (PgConnectId::IsServerId(path)) {
    if (!group.isEmpty()) return Usage();
    ServerAdmin admin;
    if (!admin.Open(path, Prompt, error)) return Fail(error);
    QSqlDatabase db = admin.Database();
    // The log row is tried only when the build succeeded; either failure leaves its reason in
    // error.
    if (!DemoClinic::BuildOnServer(db, admin.Id().WithoutRole(), result, error) ||
        !AuditCommands::LogOnServer(db, AccessAction::kSchemaCreated, u"demo"_s, error))
      return Fail(error);
  } else if (!MakeClinicFile(path, group, [&](QString& e) {
               // As in Create, a failed log row fails the callback, so the new demo file is
               // removed again. The detail "demo" tells this row from the one a plain create
               // writes.
               return DemoClinic::Build(path, result, e) &&
                      AuditCommands::LogOnFile(path, AccessAction::kSchemaCreated, u"demo"_s, e);
             }, error)) {
    return Fail(error);
  }
  // Both paths meet here once everything is in place, so the password is printed only for a clinic
  // that was built and logged.
  std::cout << UI_TR("Lumetra", "Demoklinikken %1: %2 pasienter, %3 undersøkelser")
                   .arg(path)
                   .arg(result.patients)
                   .arg(result.examinations)
                   .toStdString()
            << '\n'
            << UI_TR("Lumetra", "Bruker:   %1").arg(result.userName).toStdString() << '\n'
            << UI_TR("Lumetra", "Passord:  %1   (vises bare nå)").arg(result.password).toStdString() << '\n';
  return 0;
}

// The checks come before the new user's password is read: the number, then the file or the server
// login, then the file's schema. A mistake in the command line is thus reported before anything
// secret is typed. The user is stored first and the log row follows as a step of its own.
int AddUser(const QString& path, const QString& name, const QString& numberText) {
  bool numeric = false;
  // toInt refuses "12a" and also a number too large for an int, so both end in the message below.
  const int number = numberText.toInt(&numeric);
  if (!numeric) return Fail(UI_TR("Lumetra", "NUMMER må være et heltall, ikke «%1».").arg(numberText));
  const bool server = PgConnectId::IsServerId(path);
  if (!server && !QFileInfo(path).isFile()) return Fail(UI_TR("Lumetra", "%1 finnes ikke.").arg(path));
  // On a server the administrator's password, where one is asked for, comes first.
  ServerAdmin admin;
  QString error;
  if (server && !admin.Open(path, Prompt, error)) return Fail(error);
  if (!server) {  // a file of another kind or version is refused before any password is asked for
    const QString probe = u"lumetra-admin-probe"_s;
    if (!KlinorSchema::OpenCurrent(probe, path, error)) return Fail(error);
    // Qt wants no live handle on a connection when its name is removed. The handle here is a
    // temporary that is gone by the end of this statement, so the next line may remove the name.
    QSqlDatabase::database(probe, false).close();
    QSqlDatabase::removeDatabase(probe);
  }
  QString password, again;
  if (!ReadSecret(UI_TR("Lumetra", "Passord: "), password) || !ReadSecret(UI_TR("Lumetra", "Passord igjen: "), again))
    return Fail(UI_TR("Lumetra", "Ikke noe passord ble gitt."));
  // Compared before any connection for storing is opened, so a mistyped password changes nothing.
  if (password != again) return Fail(UI_TR("Lumetra", "De to passordene er ulike."));
  const QString connection = u"lumetra-admin"_s;
  bool ok = false;
  if (server) {
    QSqlDatabase db = admin.Database();
    ok = KlinorServerSchema::AddUser(db, name, number, password, error);
  } else if ((ok = KlinorSchema::OpenCurrent(connection, path, error))) {
    // The handle lives only inside this branch, so it is gone when removeDatabase runs below.
    // Moving it out to the function's scope would leave it open to Qt's warning about a connection
    // still in use.
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    ok = KlinorSchema::AddUser(db, name, number, password, error);
    db.close();
  }
  if (!server) QSqlDatabase::removeDatabase(connection);
  password.fill(QChar(u'\0'));
  again.fill(QChar(u'\0'));
  if (!ok) return Fail(error);
  // The same trimming and upper case that ClinicianLogin applies to a typed name: " ola " with
  // number 7 is logged as "OLA (7)".
  const QString added = u"%1 (%2)"_s.arg(name.trimmed().toUpper()).arg(number);
  if (server) {
    QSqlDatabase db = admin.Database();
    ok = AuditCommands::LogOnServer(db, AccessAction::kUserAdded, added, error);
  } else {
    ok = AuditCommands::LogOnFile(path, AccessAction::kUserAdded, added, error);
  }
  // The user is already stored at this point, so the message says so; otherwise the administrator
  // might run the command again for a name that now exists.
  if (!ok) return Fail(UI_TR("Lumetra", "brukeren ble lagt til, men tilgangsloggen kunne ikke ta raden: %1").arg(error));
  std::cout << UI_TR("Lumetra", "La til brukeren %1 (%2)").arg(name.trimmed().toUpper()).arg(number).toStdString()
            << '\n';
  return 0;
}

// An applied step as the access log keeps it ("N: what", in the source language), in the run's language.
QString StepShown(const QString& step) {
  // For "3: new index" colon is 1, so left(3) keeps "3: " and only "new index" is translated. A
  // step without ": " is translated as a whole.
  const qsizetype colon = step.indexOf(u": "_s);
  return colon < 0 ? Translated(step) : step.left(colon + 2) + Translated(step.mid(colon + 2));
}

QString UpgradedBut(const QString& error) {
  // Used when the upgrade itself went through but its log row did not, so nobody reads the failure
  // as an unchanged schema.
  return UI_TR("Lumetra", "skjemaet ble oppdatert, men %1").arg(error);
}

int Upgrade(const QString& path) {
  // Filled by Upgrade with the steps it took, and empty when there were none. It decides whether a
  // log row is written and which of the two closing messages is printed.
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
    // All steps share one row, joined with "; ". No row is written when nothing was applied, so
    // running the command again on a current database adds nothing to the log.
    if (ok && !applied.isEmpty() &&
        !AuditCommands::LogOnServer(db, AccessAction::kSchemaUpgraded, applied.join(u"; "_s), error))
      return Fail(UpgradedBut(error));
  } else {
    // The file path is handed over directly, and Upgrade and LogOnFile each take it in turn; the
    // server branch above uses one connection for both steps.
    ok = KlinorSchema::Upgrade(path, applied, error);
    if (ok && !applied.isEmpty() &&
        !AuditCommands::LogOnFile(path, AccessAction::kSchemaUpgraded, applied.join(u"; "_s), error))
      return Fail(UpgradedBut(error));
  }
  // Only a failed upgrade gets here. A failed log row has already returned with the other wording,
  // because by then the schema had changed.
  if (!ok) return Fail(error + u'\n' + UI_TR("Lumetra", "Ingenting ble endret."));
  if (applied.isEmpty()) {
    std::cout << UI_TR("Lumetra", "%1 har den gjeldende skjemaversjonen; ingenting å gjøre").arg(where).toStdString()
              << '\n';
    return 0;
  }
  std::cout << UI_TR("Lumetra", "Oppdaterte %1:").arg(where).toStdString() << '\n';
  // The log keeps the steps in the source language, while the terminal shows them translated.
  for (const QString& step : applied) std::cout << "  " << StepShown(step).toStdString() << '\n';
  return 0;
}

int Profile(const QString& connectId, const QString& file) {
  // Without --profile the program's own default profile is written, the same one the dicom
  // commands read their settings from.
  const QString path = file.isEmpty() ? ProfileFile::DefaultPath() : file;
  // This and the checks that follow all come before the write, so a refused identifier leaves the
  // profile as it was.
  if (connectId.size() < 4) return Fail(UI_TR("Lumetra", "Koblingsidentifikatoren er for kort."));
  if (PgConnectId::IsServerId(connectId)) {
    // The profile names the server only: the login dialog gives the role and its password.
    PgConnectId id;
    QString error;
    // Only a server identifier is parsed for its form; one for an embedded database has just the
    // length check above.
    if (!PgConnectId::Parse(connectId, id, error)) return Fail(error);
    if (!id.Role().isEmpty())
      return Fail(UI_TR("Lumetra", "Profilens identifikator bærer ingen påloggingsopplysninger: utelat «%1@».")
                      .arg(id.Role()));
  }
  // Comes before the write, so a --profile that points by mistake at a clinic database does not
  // get settings written into it.
  if (!ProfileFile::IsTextProfile(path))
    return Fail(UI_TR("Lumetra", "%1 er ingen profil (ikke en tekstfil med innstillinger); den blir stående som den er.")
                    .arg(path));
  if (!ProfileFile::WriteString(path, u"LUM"_s, u"IPAddr"_s, connectId))
    return Fail(UI_TR("Lumetra", "Kan ikke skrive %1.").arg(path));
  std::cout << UI_TR("Lumetra", "Skrev IPAddr=%1 i %2").arg(connectId, path).toStdString() << '\n';
  return 0;
}

// The database's reason why the access log took no row.
QString AccessLogReason(OraSession& session) {
  // Takes the first record of the session's errors. Without an error handle, a record or a text in
  // it, the sentence is given with no reason after it.
  DbErrorRecord record;
  if (session.m_error && session.m_error->Get(1, record) && !record.text.isEmpty())
    return UI_TR("Lumetra", "tilgangsloggen kunne ikke ta raden: %1").arg(record.text);
  return UI_TR("Lumetra", "tilgangsloggen kunne ikke ta raden");
}

// A clinician's session for the dicom commands: user name and password from the
// terminal or standard input. The login and a refusal are logged as the
// program's are, the command named.
bool ClinicianLogin(OraSession& session, const QString& connectId, const QString& command) {
  // Each way to fail prints its own message, so callers just return 1. When this returns true the
  // login row is already in the access log, ahead of any row the command itself writes.
  QString user, password;
  if (!ReadSecret(UI_TR("Lumetra", "Bruker: "), user) || !ReadSecret(UI_TR("Lumetra", "Passord: "), password)) {
    Fail(UI_TR("Lumetra", "Ikke noe brukernavn og passord ble gitt."));
    return false;
  }
  // The name is trimmed and put in upper case, so "ola " logs in as OLA; the password is passed on
  // exactly as read.
  const OraLoginResult login = OraLogin(session, connectId, user.trimmed().toUpper(), password);
  password.fill(QChar(u'\0'));
  // A setup failure brings its own message and writes no refused-login row, unlike a refusal of
  // the name or password below.
  if (login.kind == OraLoginResult::kSetupFailed) {
    Fail(login.setupMessage);
    return false;
  }
  if (login.kind == OraLoginResult::kRefused) {
    // Beyond the workstation's refusals a minute a command's own is not written.
    AccessLog::WriteRefusedLogin(session, user);
    Fail(UI_TR("Lumetra", "Databasen avviste brukernavnet eller passordet."));
    return false;
  }
  // The two -1 stand where other calls give a patient and an examination, as a login concerns
  // neither. Without this row the login counts as failed and the command does not start.
  if (!AccessLog::Write(session, AccessAction::kLogin, -1, -1, u"lumetra-admin "_s + command)) {
    Fail(AccessLogReason(session));
    return false;
  }
  return true;
}

// Prints its own message when the text is no number, so callers return 1 without adding another.
// "12x" and a number too large for 32 bits are both refused.
bool PatientNumber(const QString& text, std::int32_t& number) {
  bool ok = false;
  number = text.toInt(&ok);
  if (!ok) Fail(UI_TR("Lumetra", "--patient tar pasientnummeret, ikke «%1».").arg(text));
  return ok;
}

int DicomExport(const CommandLine& line) {
  const QString connectId = line.Arguments()[0];
  const QString patientText = line.Value(u"--patient"_s), folder = line.Value(u"--out"_s);
  const bool reports = line.Has(u"--reports"_s);
  // Parse refuses unknown options but does not know which ones a command requires, so that is
  // checked here. An option given with an empty value counts as left out.
  if (patientText.isEmpty() || folder.isEmpty()) return Usage();
  // 0 means that --newest was not given. The option itself refuses anything below 1, so the two
  // cases cannot be confused.
  int newest = 0;
  if (line.Has(u"--newest"_s)) {
    bool numeric = false;
    newest = line.Value(u"--newest"_s).toInt(&numeric);
    if (!numeric || newest < 1)
      return Fail(UI_TR("Lumetra", "--newest tar et antall undersøkelser, ikke «%1».").arg(line.Value(u"--newest"_s)));
  }
  std::int32_t patient = 0;
  // The number is checked before the login, so a mistyped one costs no password.
  if (!PatientNumber(patientText, patient)) return 1;
  OraSession session;
  if (!ClinicianLogin(session, connectId, u"dicom-export"_s)) return 1;
  // Logged before any file is written; without its row nothing is exported.
  if (!AccessLog::Write(session, AccessAction::kDicomExported, patient, -1, u"til "_s + folder))
    return Fail(AccessLogReason(session));
  const DicomSettings settings = DicomSettings::FromProfile(ProfileFile::DefaultPath());
  // The name is for the printouts; a session without a user session gives an empty one.
  const QString user = session.m_userSession ? session.m_userSession->UserName() : QString();
  const DicomExportResult result =
      ExportPatientDicom(session, patient, folder, settings, newest, [&](PatientInstances& built) {
        if (reports) PrintoutPdf::AddTo(built, settings, user);
      });
  // Printed before the result is tested, so when an export fails part of the way the files that
  // were written are still named.
  for (const QString& file : result.written) std::cout << file.toStdString() << '\n';
  if (!result.ok) return Fail(result.error);
  // With 5 examinations stored and 5 exported the text says "all 5"; with 2 exported it says "the
  // 2 newest of the 5".
  const QString which =
      result.examinations == result.stored
          ? UI_TR("Lumetra", "alle %1 undersøkelsene av pasient %2").arg(result.stored).arg(patient)
          : UI_TR("Lumetra", "de %1 nyeste av de %2 undersøkelsene av pasient %3")
                .arg(result.examinations)
                .arg(result.stored)
                .arg(patient);
  // The folder and the last part are filled in by one arg call, so a folder name that itself
  // contains "%3" is not taken for a placeholder.
  std::cout << (reports ? UI_TR("Lumetra", "Skrev %1 DICOM-filer til %2: %3, med utskriftene deres")
                        : UI_TR("Lumetra", "Skrev %1 DICOM-filer til %2: %3"))
                   .arg(result.written.size())
                   .arg(folder, which)
                   .toStdString()
            << '\n';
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
  // Address and patient number are both checked before the login, so a mistake in either is
  // reported without a password being asked for.
  if (!DicomPeer::Parse(to, peer)) return Fail(UI_TR("Lumetra", "--to tar AET@VERT:PORT, ikke «%1».").arg(to));
  const DicomSettings settings = DicomSettings::FromProfile(ProfileFile::DefaultPath());
  // --calling goes before the profile's title, which fills in only when the option is absent or
  // empty.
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
  // The line for each instance has already been printed by the callback, so only the overall
  // reason is added here.
  if (!result.ok) return Fail(result.error);
  std::cout << UI_TR("Lumetra", "Sendte %1 instanser til %2").arg(result.sent).arg(to).toStdString() << '\n';
  return 0;
}

// The clinician's session stays logged in for as long as the worklist is served, and Run's result
// becomes the exit code. The settings are read once, so a changed profile takes effect at the next
// start.
int ServeWorklist(const CommandLine& line) {
  const DicomSettings settings = DicomSettings::FromProfile(ProfileFile::DefaultPath());
  OraSession session;
  if (!ClinicianLogin(session, line.Arguments()[0], u"worklist-serve"_s)) return 1;
  return WorklistServe::Run(session, settings);
}

int DicomImport(const CommandLine& line) {
  QStringList args = line.Arguments();
  // The first argument is the database and the rest are files. The command table asks for at least
  // two, so there is a database to take and at least one file after it.
  const QString connectId = args.takeFirst();
  OraSession session;
  if (!ClinicianLogin(session, connectId, u"dicom-import"_s)) return 1;
  int refused = 0;
  for (const QString& file : args) {
    const DicomImportResult result = ImportDicomFile(session, file);
    // The row comes after the storing because it carries the patient and examination numbers the
    // import returned. It names the file without its folder.
    if (result.stored && !AccessLog::Write(session, AccessAction::kImported, result.patientNumber,
                                           result.lopenummer, QFileInfo(file).fileName())) {
      Fail(UI_TR("Lumetra", "%1 ble lagret, men %2").arg(file, AccessLogReason(session)));
      // Counted like a refusal, so the exit code is 1 although the examination is stored; the
      // message tells the two cases apart. The loop goes on with the next file either way.
      ++refused;
    } else if (result.stored) {
      std::cout << JournalCommands::StoredText(file, result.patientNumber, result.lopenummer).toStdString() << '\n';
    } else {
      Fail(UI_TR("Lumetra", "%1 avvist: %2").arg(file, result.reason));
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
  // Tests whether the option was given, not whether its value is empty: --since with an empty
  // value is refused as no date and does not turn into a pull without a limit.
  if (line.Has(u"--since"_s)) {
    request.since = QDate::fromString(sinceText, u"yyyy-MM-dd"_s);
    if (!request.since.isValid()) return Fail(UI_TR("Lumetra", "--since tar en dato ÅÅÅÅ-MM-DD, ikke «%1».").arg(sinceText));
  }
  request.takeSpelling = line.Value(u"--take-spelling"_s);
  const DicomSettings settings = DicomSettings::FromProfile(ProfileFile::DefaultPath());
  DicomPeer pacs;
  // An address on the command line goes before the profile's. Either way the PACS is settled
  // before the login, so missing settings are reported first.
  if (line.Has(u"--from"_s)) {
    if (!DicomPeer::Parse(line.Value(u"--from"_s), pacs))
      return Fail(UI_TR("Lumetra", "--from tar AET@VERT:PORT, ikke «%1».").arg(line.Value(u"--from"_s)));
  } else if (!DicomPull::PacsOf(settings, pacs)) {
    return Fail(UI_TR("Lumetra", "Ingen PACS å hente fra: sett PullAETitle, PullHost og PullPort (eller "
                                 "Peer-nøklene) i profilens seksjon DICOM, eller gi --from AET@VERT:PORT."));
  }
  // Rebuilds the command line for the hint Run prints about names left behind, for example
  // "lumetra-admin dicom-pull sqlite:a.db --patient 12 --since 2024-01-31"; Run adds
  // --take-spelling itself. An option added to this command that affects the pull belongs here
  // too.
  request.command = u"lumetra-admin dicom-pull %1 --patient %2"_s.arg(connectId).arg(request.patient);
  if (request.since.isValid()) request.command += u" --since "_s + sinceText;
  if (line.Has(u"--from"_s)) request.command += u" --from "_s + pacs.Text();
  OraSession session;
  if (!ClinicianLogin(session, connectId, u"dicom-pull"_s)) return 1;
  // Left empty when the input is piped. Run tests it before asking, so such a pull takes only a
  // spelling named on the command line.
  DicomPullCommand::Ask ask;
  if (IsTerminal())
    ask = [](const QString& question) {
      std::cout << question.toStdString() << std::flush;
      std::string answer;
      if (!std::getline(std::cin, answer)) {
        std::cout << '\n';  // the terminal's line ended without an answer: No
        return false;
      }
      // Yes is accepted in Norwegian and English, in upper or lower case. Anything else, a bare
      // Enter included, means no and leaves the instance where it is.
      const QString word = QString::fromLocal8Bit(answer).trimmed().toLower();
      return word == u"j"_s || word == u"ja"_s || word == u"y"_s || word == u"yes"_s;
    };
  return DicomPullCommand::Run(session, settings, pacs, request, ask, std::cout, std::cerr);
}

int Journal(const CommandLine& line) {
  // The first word is the action, the second the database and the rest are file names. The table's
  // minimum of two makes both takeFirst calls valid.
  QStringList args = line.Arguments();
  const QString what = args.takeFirst();
  const QString connectId = args.takeFirst();
  if (what != u"list"_s && what != u"take"_s && what != u"discard"_s) return Usage();
  // A list takes no file names. A discard must name at least one, so the bare word never deletes
  // everything; take without names means all of them.
  if ((what == u"list"_s && !args.isEmpty()) || (what == u"discard"_s && args.isEmpty())) return Usage();
  OraSession session;
  if (!ClinicianLogin(session, connectId, u"journal "_s + what)) return 1;
  if (what == u"list"_s) return JournalCommands::List(session, std::cout);
  if (what == u"take"_s) return JournalCommands::Take(session, args, std::cout, std::cerr);
  // The action was checked before the login, so only discard is left here.
  return JournalCommands::Discard(session, args, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char* argv[]) {
  // Printouts are rendered by the charts: widgets, offscreen, for --reports only.
  bool widgets = false;
  // Read straight from argv, because the kind of application object must be chosen before Qt can
  // offer its own argument list.
  for (int i = 1; i < argc; ++i) widgets = widgets || std::string(argv[i]) == "--reports";
  QTemporaryDir runtime;  // private (0700), for a session without one
  if (widgets) {
    // Settings already in the environment are kept. Both variables must be in place before the
    // QApplication is constructed, as it picks its platform at that moment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
      qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  }
  // A QCoreApplication needs no display, so every run without --reports also works on a machine
  // that has none.
  std::unique_ptr<QCoreApplication> application =
      widgets ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
  QCoreApplication& app = *application;
  UiTranslation translation;  // every line in the locale's language
  // Done before the first text is printed, so the usage text comes out in the right language too.
  InstallToolLanguage(translation);
  // It lives until main ends and so outlasts the command, which matters because only its address
  // is handed over.
  StderrPresenter presenter;
  SetMessagePresenter(&presenter);
  LogCollector::Process().UseProfile(ProfileFile::DefaultPath());  // the access log's copy, where one is set
  // The program's own name is dropped, and the command's name is taken off below, so what is left
  // in args is exactly what Parse sees.
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) return Usage();
  const QString command = args.takeFirst();
  // The command's name is no longer in args, so it is compared by itself. "create --help" prints
  // the text and creates nothing, while "create -- --help" does not ask for help.
  if (command == u"help"_s || CommandLine::AsksForHelp(args) || command == u"--help"_s || command == u"-h"_s) {
    std::cout << UsageText().toStdString();
    return 0;
  }
  // Each command's options and its number of arguments; a command line that is
  // not one of them is refused before anything is made, asked or written.
  struct Command {
    QString name;
    std::vector<CommandLine::Option> options;
    // Options and their values are not counted: "dicom-send DB --patient 5 --to A@h:104" has one
    // argument.
    int minArguments, maxArguments;
    // Called only after Parse has accepted the number of arguments, which is why the commands
    // index Arguments() without checking its size.
    std::function<int(const CommandLine&)> run;
  };
  // Short for an option that takes a value. --reports is the only one in the table without a value
  // and is written out there.
  const auto value = [](const char* name) { return CommandLine::Option{QString::fromLatin1(name), true}; };
  // The audit commands read their options from the words, database first.
  const auto words = [](const CommandLine& line) {
    // Puts the words in a fixed order: "audit --since 2024-01-31 DB" becomes DB, --since,
    // 2024-01-31.
    QStringList words = line.Arguments();
    for (const QString& option : {u"--patient"_s, u"--user"_s, u"--since"_s})
      if (line.Has(option)) words << option << line.Value(option);
    return words;
  };
  // The one list of commands: names are matched exactly, and a command's options and limits stand
  // beside the function they are for. Raising a minimum or lowering it affects the indexing inside
  // that function.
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
         // A 2 from Audit means a wrong command line, so the usage text is printed, and Usage
         // gives the same 2. Other codes pass through unchanged.
         return rc == 2 ? Usage() : rc;
       }},
      {u"audit-verify"_s, {value("--against")}, 1, std::numeric_limits<int>::max(),
       [&](const CommandLine& l) {
         // The database, then the collector's files: the one after --against and the words after the database.
         QStringList words = l.Arguments();
         // File names are accepted only with --against, so further words without it make the
         // command line wrong.
         if (words.size() > 1 && !l.Has(u"--against"_s)) return Usage();
         // "DB --against a b" is parsed into the arguments DB and b, with a as the option's value.
         // Inserting a at position 1 gives DB, a, b, the order in which they were typed.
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
      // Names the command together with the reason, as in "lumetra-admin create: ...", ahead of
      // the long usage text.
      std::cerr << "lumetra-admin " << command.toStdString() << ": " << error.toStdString() << '\n';
      return Usage();
    }
    return c.run(line);
  }
  // Reached only when no name in the table matched.
  return Usage();
}
