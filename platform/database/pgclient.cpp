#include "platform/database/pgclient.h"

#include "platform/system/uitext.h"

#include "platform/database/pgconnectid.h"
#include "platform/database/pgsettings.h"
#include "platform/database/pgtransport.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>
#include <QSysInfo>
#include <QVariant>

#include <libpq-fe.h>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// libpq's lists of the identifier's hosts and of their ports, in the same order.
QString HostList(const PgConnectId& id) {
  QStringList names;
  for (const PgConnectId::Host& h : id.Hosts()) names << h.name;
  return names.join(u',');
}

QString PortList(const PgConnectId& id) {
  QStringList ports;
  for (const PgConnectId::Host& h : id.Hosts()) ports << QString::number(h.port);
  return ports.join(u',');
}

// A value in a libpq connection string: in single quotes, its backslashes and
// quotes escaped, so that no text of it reads as another keyword.
QString Quoted(QString value) {
  value.replace(u'\\', u"\\\\"_s).replace(u'\'', u"\\'"_s);
  return u'\'' + value + u'\'';
}

// Keyword/value arrays for libpq's *Params functions.
class Params {
 public:
  Params(const PgConnectId& id, const PgTransport& transport, const QString& role) {
    Add("host", HostList(id));
    Add("port", PortList(id));
    Add("target_session_attrs", QLatin1StringView(PgClient::kTargetSession));
    Add("dbname", id.Database());
    if (!role.isEmpty()) Add("user", role);
    Add("connect_timeout", QString::number(PgClient::kConnectTimeoutSeconds));
    if (!transport.SslMode().isEmpty()) Add("sslmode", transport.SslMode());
    if (!transport.RootCert().isEmpty()) Add("sslrootcert", transport.RootCert());
    if (transport.ChannelBinding()) Add("channel_binding", u"require"_s);
    Add("application_name", u"lumetra"_s);
  }
  const char* const* Keywords() {
    Finish();
    return m_keywords.data();
  }
  const char* const* Values() {
    Finish();
    return m_values.data();
  }

 private:
  void Add(const char* keyword, const QString& value) {
    m_storage.push_back(value.toUtf8());
    m_keywordNames.push_back(keyword);
  }
  void Finish() {
    // Built once, on first use, after the constructor has made all its additions; the value
    // pointers lead into m_storage, so they last only as long as this object.
    if (!m_keywords.empty()) return;
    for (std::size_t i = 0; i < m_storage.size(); ++i) {
      m_keywords.push_back(m_keywordNames[i]);
      m_values.push_back(m_storage[i].constData());
    }
    // libpq finds the end of the arrays by a null keyword.
    m_keywords.push_back(nullptr);
    m_values.push_back(nullptr);
  }
  std::vector<QByteArray> m_storage;
  std::vector<const char*> m_keywordNames;
  std::vector<const char*> m_keywords;
  std::vector<const char*> m_values;
};

QString MessageOf(PGconn* conn) {
  return QString::fromUtf8(PQerrorMessage(conn)).simplified();
}

PGconn* HandleOf(const QSqlDatabase& db) {
  if (!db.driver()) return nullptr;
  const QVariant handle = db.driver()->handle();
  // Qt's driver names the type by libpq's struct tag.
  if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 &&
                            qstrcmp(handle.typeName(), "pg_conn*") != 0))
    return nullptr;
  return *static_cast<PGconn* const*>(handle.constData());
}

}  // namespace

bool PgClient::Answers(const PgConnectId& id, const PgTransport& transport, QString& cause) {
  Params params(id, transport, {});
  if (PQpingParams(params.Keywords(), params.Values(), 0) == PQPING_OK) return true;
  // The ping keeps its reason to itself: one connection attempt tells it. The
  // server did not answer, so no credential is at stake.
  PGconn* conn = PQconnectdbParams(params.Keywords(), params.Values(), 0);
  cause = conn ? MessageOf(conn) : u"out of memory"_s;
  cause = cause.isEmpty() ? UI_TR("Lumetra", "serveren svarer ikke") : transport.Explained(cause);
  PQfinish(conn);
  return false;
}

PgClient::Probe PgClient::TryWithoutPassword(const PgConnectId& id, const PgTransport& transport,
                                             const QString& role, QString& error) {
  Params params(id, transport, role);
  PGconn* conn = PQconnectdbParams(params.Keywords(), params.Values(), 0);
  Probe probe = Probe::kOpen;
  if (!conn || PQstatus(conn) != CONNECTION_OK) {
    probe = conn && PQconnectionNeedsPassword(conn) ? Probe::kNeedsPassword : Probe::kFailed;
    error = conn ? transport.Explained(MessageOf(conn)) : u"out of memory"_s;
  }
  PQfinish(conn);
  return probe;
}

bool PgClient::Lost(const QSqlDatabase& db) {
  PGconn* conn = HandleOf(db);
  // PQstatus gives the state libpq last saw and sends nothing, so a dead link shows only after a
  // failed exchange. No handle counts as not lost.
  return conn && PQstatus(conn) == CONNECTION_BAD;
}

bool PgClient::UsedPassword(const QSqlDatabase& db) {
  PGconn* conn = HandleOf(db);
  return conn && PQconnectionUsedPassword(conn) == 1;
}

QByteArray PgClient::ScramVerifier(const QSqlDatabase& db, const QString& role, const QString& password) {
  PGconn* conn = HandleOf(db);
  if (!conn) return {};
  QByteArray secret = password.toUtf8();
  // Hashed on this side, so the clear password does not travel to the server.
  char* verifier = PQencryptPasswordConn(conn, secret.constData(), role.toUtf8().constData(),
                                         "scram-sha-256");
  std::fill(secret.begin(), secret.end(), '\0');
  if (!verifier) return {};
  QByteArray result(verifier);
  PQfreemem(verifier);
  return result;
}

PGconn* PgClient::Handle(const QSqlDatabase& db) { return HandleOf(db); }

int PgClient::Socket(const QSqlDatabase& db) {
  PGconn* conn = HandleOf(db);
  return conn ? PQsocket(conn) : -1;
}

QString PgClient::DriverOptions(const PgConnectId& id, const PgSettings& settings, const PgTransport& transport) {
  // Qt's driver passes these to libpq as they are, each ';' made a space: fixed
  // keywords, numbers, and quoted the hosts (the identifier allows no ';' in them)
  // and the path of the CA certificate.
  QString options = u"host=%1;port=%2;target_session_attrs=%3"_s.arg(Quoted(HostList(id)), Quoted(PortList(id)),
                                                                       QLatin1StringView(kTargetSession));
  options += u";connect_timeout=%1;application_name=lumetra"_s.arg(kConnectTimeoutSeconds);
  // Statements are prepared once a session; each run is planned for its own values,
  // since a generic plan cached while the tables were small stays as they grow.
  // The workstation the database's own log rows name (a host name: letters,
  // digits, '.', '-' and '_' only; another is left out and the address stands).
  static const QRegularExpression hostName(u"^[A-Za-z0-9._-]{1,63}$"_s);
  const QString workstation = QSysInfo::machineHostName();
  const QString named =
      hostName.match(workstation).hasMatch() ? u" -c lumetra.arbeidsstasjon="_s + workstation : QString();
  options += u";options='-c statement_timeout=%1s -c lock_timeout=%2s -c plan_cache_mode=force_custom_plan%3'"_s
                 .arg(settings.StatementSeconds())
                 .arg(settings.LockSeconds())
                 .arg(named);
  options += u";keepalives=1;keepalives_idle=%1;keepalives_interval=%2;keepalives_count=%3;tcp_user_timeout=%4"_s
                 .arg(settings.KeepaliveIdleSeconds())
                 .arg(settings.KeepaliveIntervalSeconds())
                 .arg(settings.KeepaliveCount())
                 .arg(settings.ClientBound().count());
  if (!transport.SslMode().isEmpty()) options += u";sslmode="_s + transport.SslMode();
  if (!transport.RootCert().isEmpty()) options += u";sslrootcert="_s + Quoted(transport.RootCert());
  if (transport.ChannelBinding()) options += u";channel_binding=require"_s;
  return options;
}
