#include "tests/db/pgtestcluster.h"

#include "platform/database/pgclient.h"
#include "platform/database/pgconnectid.h"
#include "platform/database/pgtransport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The server's program folder: LUMETRA_PG_BINDIR, the newest Debian install, or PATH.
QString FindBinFolder() {
  const QString given = qEnvironmentVariable("LUMETRA_PG_BINDIR");
  if (!given.isEmpty()) return given;
  QDir debian(u"/usr/lib/postgresql"_s);
  QStringList versions = debian.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  std::sort(versions.begin(), versions.end(),
            [](const QString& a, const QString& b) { return a.toDouble() > b.toDouble(); });
  for (const QString& v : versions)
    if (QFile::exists(debian.filePath(v + u"/bin/initdb"_s))) return debian.filePath(v + u"/bin"_s);
  const QString initdb = QStandardPaths::findExecutable(u"initdb"_s);
  return initdb.isEmpty() ? QString() : QFileInfo(initdb).absolutePath();
}

// The account the cluster runs under: postgres when we are root (the server
// refuses to run as root), ourselves otherwise.
struct Account {
  bool switchUser = false;
  uid_t uid = 0;
  gid_t gid = 0;
};

bool FindAccount(Account& account, QString& error) {
  if (geteuid() != 0) return true;
  const passwd* pw = getpwnam("postgres");
  if (!pw) {
    error = u"running as root, but there is no postgres user to run the server as"_s;
    return false;
  }
  account = {true, pw->pw_uid, pw->pw_gid};
  return true;
}

// Starts program with args under the account, output to logPath. The child gets
// deathSignal when this process ends. Everything the child needs is made before
// the fork: between fork and exec only async-signal-safe calls.
pid_t Spawn(const Account& account, const QString& program, const QStringList& args,
            const QString& logPath, int deathSignal) {
  std::vector<QByteArray> storage;
  storage.push_back(QFile::encodeName(program));
  for (const QString& a : args) storage.push_back(a.toUtf8());
  std::vector<char*> argv;
  for (QByteArray& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  const QByteArray log = QFile::encodeName(logPath);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (account.switchUser &&
      (setgroups(0, nullptr) != 0 || setgid(account.gid) != 0 || setuid(account.uid) != 0))
    _exit(126);
  prctl(PR_SET_PDEATHSIG, deathSignal);  // after setuid, which clears it
  if (getppid() != parent) _exit(125);
  const int out = open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  const int in = open("/dev/null", O_RDONLY);
  if (out < 0 || in < 0) _exit(124);
  dup2(in, 0);
  dup2(out, 1);
  dup2(out, 2);
  execv(argv[0], argv.data());
  _exit(127);
}

// Waits for the child; -1 when it is still running at the deadline.
int WaitFor(pid_t pid, QDeadlineTimer deadline) {
  while (true) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (done < 0 || deadline.hasExpired()) return -1;
    QThread::msleep(10);
  }
}

// A file only the account may read (libpq and initdb insist), with the text.
bool WriteSecretFile(const Account& account, const QString& path, const QByteArray& text) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
      f.write(text) != text.size())
    return false;
  f.close();
  return !account.switchUser || chown(QFile::encodeName(path).constData(), account.uid, account.gid) == 0;
}

QString Tail(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray all = f.readAll();
  return QString::fromUtf8(all.right(2000));
}

}  // namespace

int PgTestCluster::FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return 0;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof addr;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
    port = ntohs(addr.sin_port);
  close(s);
  return port;
}

PgTestCluster& PgTestCluster::Shared() {
  static PgTestCluster& cluster = Started(false);
  return cluster;
}

PgTestCluster& PgTestCluster::Tls() {
  static PgTestCluster& cluster = Started(true);
  return cluster;
}

PgTestCluster& PgTestCluster::Started(bool tls) {
  static std::vector<PgTestCluster*> started;
  if (started.empty())
    std::atexit([] {
      for (PgTestCluster* c : started) c->Stop();
    });
  auto* cluster = new PgTestCluster(tls);
  cluster->Start();
  started.push_back(cluster);
  return *cluster;
}

QString PgTestCluster::ConnectId(const QString& database) const {
  return u"postgresql://127.0.0.1:%1/%2"_s.arg(m_port).arg(database);
}

bool PgTestCluster::OpenAdmin(const QString& connectionName, const QString& database, QString& error) const {
  // Straight to this server, a standby too: not the program's way, which takes a writable one.
  bool ok = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, connectionName);
    db.setHostName(u"127.0.0.1"_s);
    db.setPort(m_port);
    db.setDatabaseName(database);
    ok = db.open(AdminRole(), m_password);
    if (!ok) error = db.lastError().text();
  }
  if (!ok) QSqlDatabase::removeDatabase(connectionName);
  return ok;
}

bool PgTestCluster::CreateDatabase(QString& name, QString& error) const {
  static int serial = 0;
  name = u"klinikk_%1_%2"_s.arg(QCoreApplication::applicationPid()).arg(++serial);
  const QString connection = u"cluster-"_s + name;
  if (!OpenAdmin(connection, u"postgres"_s, error)) return false;
  bool made = false;
  {
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    QSqlQuery q(db);
    made = q.exec(u"CREATE DATABASE %1 STRATEGY FILE_COPY"_s.arg(name));
    if (!made) error = q.lastError().text();
    q.finish();
    db.close();
  }
  QSqlDatabase::removeDatabase(connection);
  return made;
}

void PgTestCluster::DropDatabase(const QString& name) const {
  const QString connection = u"cluster-drop-"_s + name;
  QString error;
  if (!OpenAdmin(connection, u"postgres"_s, error)) return;
  {
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    QSqlQuery q(db);
    q.exec(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(name));
    QStringList roles;
    q.exec(u"select format('DROP ROLE %I', rolname) from pg_roles where rolname !~ '^pg_' "
           u"and rolname <> current_user"_s);
    while (q.next()) roles << q.value(0).toString();
    for (const QString& drop : roles) q.exec(drop);
    q.finish();
    db.close();
  }
  QSqlDatabase::removeDatabase(connection);
}

std::unique_ptr<PgTestCluster> PgTestCluster::New(const QStringList& settings) {
  std::unique_ptr<PgTestCluster> cluster(new PgTestCluster(false));
  cluster->m_settings = settings;
  cluster->Start();
  return cluster;
}

PgTestCluster::~PgTestCluster() { Stop(); }

bool PgTestCluster::MakeFolder() {
  m_bin = FindBinFolder();
  if (m_bin.isEmpty()) {
    m_error = u"no PostgreSQL server programs (initdb) found; tools/deps.sh installs postgresql"_s;
    return false;
  }
  Account account;
  if (!FindAccount(account, m_error)) return false;
  QByteArray folder = QFile::encodeName(QDir::tempPath() + u"/lumetra-pg-XXXXXX"_s);
  if (!mkdtemp(folder.data())) {
    m_error = u"cannot make a temporary folder"_s;
    return false;
  }
  m_folder = QFile::decodeName(folder);
  if (account.switchUser && chown(folder.constData(), account.uid, account.gid) != 0) {
    m_error = u"cannot hand %1 to the postgres user"_s.arg(m_folder);
    return false;
  }
  return true;
}

bool PgTestCluster::RunProgram(const QString& program, const QStringList& args, QString& error) const {
  Account account;
  if (!FindAccount(account, error)) return false;
  const QString log = m_folder + u'/' + program + u".log"_s;
  QFile::remove(log);
  const pid_t pid = Spawn(account, m_bin + u'/' + program, args, log, SIGKILL);
  const int rc = pid > 0 ? WaitFor(pid, QDeadlineTimer(120000)) : -2;
  if (rc == 0) return true;
  error = u"%1 failed (%2):\n%3"_s.arg(program).arg(rc).arg(Tail(log));
  return false;
}

void PgTestCluster::Start() {
  if (!MakeFolder()) return;
  Account account;
  FindAccount(account, m_error);
  // The superuser's password goes to initdb in a file of its own, removed at once.
  m_password = QString::number(QRandomGenerator::system()->generate64(), 36) +
               QString::number(QRandomGenerator::system()->generate64(), 36);
  const QString pwfile = m_folder + u"/pw"_s;
  if (!WriteSecretFile(account, pwfile, m_password.toUtf8() + '\n')) {
    m_error = u"cannot write the password file for the postgres user"_s;
    return;
  }
  QString failure;
  const bool made = RunProgram(u"initdb"_s,
                               {u"-D"_s, m_folder + u"/data"_s, u"-U"_s, AdminRole(), u"-A"_s,
                                u"scram-sha-256"_s, u"--pwfile="_s + pwfile, u"-E"_s, u"UTF8"_s,
                                u"--locale=C.UTF-8"_s, u"--no-sync"_s, u"--no-instructions"_s},
                               failure);
  QFile::remove(pwfile);
  if (!made) {
    m_error = failure;
    return;
  }
  // Every login by password (SCRAM); only the role TILLIT is let in unchecked, for the
  // test that a workstation refuses such a server. Over TLS only TLS, and the role
  // KLARTEKST asked for its password in the clear. A standby streams over loopback.
  if (m_tls && !MakeCertificates(m_error)) return;
  {
    QFile hba(m_folder + u"/data/pg_hba.conf"_s);
    const QByteArray lines =
        m_tls ? QByteArray("local all all scram-sha-256\n"
                           "hostssl all " + ClearTextRole().toUtf8() + " 127.0.0.0/8 password\n"
                           "hostssl all all 127.0.0.0/8 scram-sha-256\n")
              : QByteArray("local all all scram-sha-256\n"
                           "host all " + TrustedRole().toUtf8() + " 127.0.0.1/32 trust\n"
                           "host all all 127.0.0.1/32 scram-sha-256\n"
                           "host replication all 127.0.0.1/32 scram-sha-256\n");
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate) || hba.write(lines) < 0) {
      m_error = u"cannot write pg_hba.conf"_s;
      return;
    }
  }
  for (int attempt = 0; attempt < 10; ++attempt)
    if (StartServer()) return;
}

std::unique_ptr<PgTestCluster> PgTestCluster::NewStandby(const QString& applicationName) const {
  std::unique_ptr<PgTestCluster> standby(new PgTestCluster(false));
  // A promotion waits for the standby's next look for WAL: look often.
  standby->m_settings = {u"wal_retrieve_retry_interval=100ms"_s};
  if (!standby->MakeFolder()) return standby;
  Account account;
  FindAccount(account, standby->m_error);
  standby->m_password = m_password;
  // The standby's replication connection finds the password in a file of its own.
  const QString passfile = standby->m_folder + u"/pgpass"_s;
  if (!WriteSecretFile(account, passfile,
                       u"127.0.0.1:%1:*:%2:%3\n"_s.arg(m_port).arg(AdminRole(), m_password).toUtf8())) {
    standby->m_error = u"cannot write the standby's password file"_s;
    return standby;
  }
  const QString primary = u"host=127.0.0.1 port=%1 user=%2 passfile=%3 application_name=%4"_s.arg(m_port).arg(
      AdminRole(), passfile, applicationName);
  if (!standby->RunProgram(u"pg_basebackup"_s,
                           {u"-D"_s, standby->m_folder + u"/data"_s, u"-d"_s, primary, u"-R"_s, u"-X"_s,
                            u"stream"_s, u"--checkpoint=fast"_s, u"--no-sync"_s},
                           standby->m_error))
    return standby;
  for (int attempt = 0; attempt < 10; ++attempt)
    if (standby->StartServer()) break;
  return standby;
}

bool PgTestCluster::StartServer(int port) {
  Account account;
  FindAccount(account, m_error);
  m_port = port > 0 ? port : FreePort();
  const QString log = m_folder + u"/server.log"_s;
  QFile::remove(log);
  const QString addresses = m_tls ? u"127.0.0.1,127.0.0.2"_s : u"127.0.0.1"_s;
  QStringList args = {u"-D"_s, m_folder + u"/data"_s, u"-k"_s, m_folder, u"-p"_s, QString::number(m_port),
                      u"-c"_s, u"listen_addresses="_s + addresses, u"-c"_s, u"max_connections=40"_s,
                      u"-c"_s, u"shared_buffers=16MB"_s, u"-c"_s, u"unix_socket_permissions=0700"_s};
  for (const QString& setting : m_settings) args << u"-c"_s << setting;
  // Tests need no durability; benchmarks ask for a server as a clinic runs it.
  if (!qEnvironmentVariableIsSet("LUMETRA_PG_DURABLE"))
    args << u"-c"_s << u"fsync=off"_s << u"-c"_s << u"full_page_writes=off"_s;
  if (m_tls)
    args << u"-c"_s << u"ssl=on"_s << u"-c"_s
         << u"ssl_cert_file="_s + m_folder + u"/tls/server.crt"_s << u"-c"_s
         << u"ssl_key_file="_s + m_folder + u"/tls/server.key"_s;
  m_server = Spawn(account, m_bin + u"/postgres"_s, args, log, SIGQUIT);
  PgConnectId id;
  PgTransport transport;  // libpq's default, prefer: TLS where the server has it
  QString ignored;
  PgConnectId::Parse(ConnectId(u"postgres"_s), id, ignored);
  const QDeadlineTimer deadline(120000);
  while (!deadline.hasExpired()) {
    int status = 0;
    if (waitpid(m_server, &status, WNOHANG) == m_server) {
      m_server = -1;
      const QString tail = Tail(log);
      m_error = u"the server did not start:\n%1"_s.arg(tail);
      // Someone took the port between our look and the server's bind: try another.
      return false;
    }
    QString cause;
    if (PgClient::Answers(id, transport, cause)) {
      m_error.clear();
      return true;
    }
    QThread::msleep(20);
  }
  m_error = u"the server did not answer within two minutes:\n%1"_s.arg(Tail(log));
  Stop();
  return false;
}

// A CA, the server's certificate from it (for localhost and 127.0.0.1) and an
// unrelated second CA, made with openssl in the folder tls, under the server's
// account: the key must be the server's own and private to it.
bool PgTestCluster::MakeCertificates(QString& error) const {
  const QString openssl = QStandardPaths::findExecutable(u"openssl"_s);
  if (openssl.isEmpty()) {
    error = u"no openssl program for the test certificates; tools/deps.sh installs openssl"_s;
    return false;
  }
  Account account;
  if (!FindAccount(account, error)) return false;
  const QString tls = m_folder + u"/tls"_s;
  if (!QDir().mkpath(tls) ||
      (account.switchUser && chown(QFile::encodeName(tls).constData(), account.uid, account.gid) != 0)) {
    error = u"cannot make %1 for the server"_s.arg(tls);
    return false;
  }
  {
    QFile config(tls + u"/openssl.cnf"_s);
    if (!config.open(QIODevice::WriteOnly) ||
        config.write("[req]\ndistinguished_name = dn\nprompt = no\n[dn]\nCN = unnamed\n"
                     "[ca]\nbasicConstraints = critical,CA:TRUE\nkeyUsage = critical,keyCertSign,cRLSign\n"
                     "subjectKeyIdentifier = hash\n"
                     "[server]\nbasicConstraints = CA:FALSE\nkeyUsage = critical,digitalSignature\n"
                     "extendedKeyUsage = serverAuth\nsubjectAltName = DNS:localhost,IP:127.0.0.1\n") < 0) {
      error = u"cannot write the openssl configuration"_s;
      return false;
    }
  }
  const QStringList key = {u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s,
                           u"-config"_s, tls + u"/openssl.cnf"_s};
  auto ca = [&](const QString& name, const QString& subject) {
    return QStringList{u"req"_s, u"-x509"_s, u"-extensions"_s, u"ca"_s, u"-days"_s, u"2"_s, u"-subj"_s, subject,
                       u"-keyout"_s, tls + u'/' + name + u".key"_s, u"-out"_s, tls + u'/' + name + u".crt"_s} +
           key;
  };
  const QList<QStringList> steps = {
      ca(u"ca"_s, u"/CN=Lumetra test clinic CA"_s),
      ca(u"other-ca"_s, u"/CN=Some other CA"_s),
      QStringList{u"req"_s, u"-new"_s, u"-subj"_s, u"/CN=localhost"_s, u"-keyout"_s, tls + u"/server.key"_s,
                  u"-out"_s, tls + u"/server.csr"_s} + key,
      {u"x509"_s, u"-req"_s, u"-in"_s, tls + u"/server.csr"_s, u"-CA"_s, tls + u"/ca.crt"_s, u"-CAkey"_s,
       tls + u"/ca.key"_s, u"-set_serial"_s, u"2"_s, u"-days"_s, u"2"_s, u"-extfile"_s, tls + u"/openssl.cnf"_s,
       u"-extensions"_s, u"server"_s, u"-out"_s, tls + u"/server.crt"_s},
  };
  const QString log = tls + u"/openssl.log"_s;
  for (const QStringList& step : steps) {
    const pid_t pid = Spawn(account, openssl, step, log, SIGKILL);
    const int rc = pid > 0 ? WaitFor(pid, QDeadlineTimer(60000)) : -2;
    if (rc != 0) {
      error = u"openssl %1 failed (%2):\n%3"_s.arg(step.first()).arg(rc).arg(Tail(log));
      return false;
    }
  }
  if (!QFile::setPermissions(tls + u"/server.key"_s, QFile::ReadOwner | QFile::WriteOwner)) {
    error = u"cannot make the server's key private"_s;
    return false;
  }
  return true;
}

void PgTestCluster::StopServer() {
  if (m_server <= 0) return;
  kill(m_server, SIGINT);  // fast shutdown
  if (WaitFor(m_server, QDeadlineTimer(30000)) < 0) {
    kill(m_server, SIGQUIT);
    if (WaitFor(m_server, QDeadlineTimer(10000)) < 0) kill(m_server, SIGKILL);
  }
  m_server = -1;
}

bool PgTestCluster::StartServerAgain() { return m_server <= 0 && StartServer(m_port); }

bool PgTestCluster::StopImmediately(QString& error) {
  if (!RunProgram(u"pg_ctl"_s, {u"stop"_s, u"-D"_s, m_folder + u"/data"_s, u"-m"_s, u"immediate"_s, u"-w"_s},
                  error))
    return false;
  if (m_server > 0) WaitFor(m_server, QDeadlineTimer(30000));  // the server has ended: collect it
  m_server = -1;
  return true;
}

bool PgTestCluster::Promote(QString& error) {
  return RunProgram(u"pg_ctl"_s, {u"promote"_s, u"-D"_s, m_folder + u"/data"_s, u"-w"_s}, error);
}

void PgTestCluster::Stop() {
  StopServer();  // fast shutdown: sessions end, nothing is kept
  if (!m_folder.isEmpty()) QDir(m_folder).removeRecursively();
  m_folder.clear();
}
