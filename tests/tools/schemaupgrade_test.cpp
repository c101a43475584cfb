#include "tests/platform/localeenvironment.h"
#include "db/accesslogaudit.h"
#include "db/klinorschema.h"
#include "db/klinorschemasteps.h"
#include "db/klinorserverschema.h"
#include "db/orasession.h"
#include "exam/examinationrecord.h"
#include "exam/originrows.h"
#include "exam/perimetripersistence.h"
#include "exam/trendchoices.h"
#include "platform/database/dberrorhandle.h"
#include "platform/database/sqliteengine.h"
#include "tests/db/dbfixture.h"
#include "tests/db/pgtestcluster.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

struct AdminRun { int exitCode; QString out, err; };

// A clinic database of the first schema version, as clinics have it from
// earlier programs, with the user LEGE; on either engine.
class SchemaUpgrade : public ::testing::TestWithParam<TestEngine> {
 protected:
  void SetUp() override {
    QString error;
    if (Sqlite()) {
      m_path = m_dir.filePath(u"klinikk.db"_s);
      ASSERT_TRUE(SqliteEngine::OpenConnection(m_connection, m_path, false, error)) << error.toStdString();
      for (const QString& sql : KlinorSchema::Statements(1)) Sql(sql);
      QSqlDatabase db = Db();
      ASSERT_TRUE(KlinorSchema::AddUser(db, u"lege"_s, 7, u"riktig passord"_s, error)) << error.toStdString();
      return;
    }
    ASSERT_TRUE(m_cluster.Error().isEmpty()) << m_cluster.Error().toStdString();
    ASSERT_TRUE(m_cluster.CreateDatabase(m_database, error)) << error.toStdString();
    ASSERT_TRUE(m_cluster.OpenAdmin(m_connection, m_database, error)) << error.toStdString();
    for (const QString& sql : KlinorServerSchema::Statements(1)) Sql(sql);
    QSqlDatabase db = Db();
    ASSERT_TRUE(KlinorServerSchema::AddUser(db, u"lege"_s, 7, u"riktig passord"_s, error)) << error.toStdString();
  }
  void TearDown() override {
    Db().close();
    QSqlDatabase::removeDatabase(m_connection);
    if (!m_database.isEmpty()) m_cluster.DropDatabase(m_database);
  }

  bool Sqlite() const { return GetParam() == TestEngine::kSqlite; }
  QSqlDatabase Db() const { return QSqlDatabase::database(m_connection, false); }
  void Sql(const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(Db());
    if (values.isEmpty()) {  // the server prepares no DDL
      ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
      return;
    }
    ASSERT_TRUE(q.prepare(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    for (const QVariant& v : values) q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
  }
  int Version() {
    QSqlQuery q(Db());
    const bool ok = q.exec(Sqlite() ? u"PRAGMA klinor.user_version"_s : u"select max(versjon) from klinor.skjema"_s);
    return ok && q.next() ? q.value(0).toInt() : -1;
  }
  // An examination row as an earlier program stored it.
  void Stored(int number, int patient, char eye, int second) {
    Sql(u"insert into klinor.perimetriInfo (PASIENTNR1, lagret, lopenummer, TestIdfEye, TestIdfTestDateYear, "
        u"TestIdfTestDateMonth, TestIdfTestDateDay, TestIdfTestTimeHour, TestIdfTestTimeMinute, "
        u"TestIdfTestTimeSecond) values (?, '2024-03-01 12:00:00', ?, ?, 2024, 3, 1, 10, 5, ?)"_s,
        {patient, number, int(eye), second});
  }
  // lumetra-admin upgrade, as the clinic's administrator.
  AdminRun Upgrade() { return Admin(u"upgrade"_s); }
  // A lumetra-admin command on the database (or another file or server database
  // of the engine), as the clinic's administrator, in the locale lang.
  AdminRun Admin(const QString& command, const QString& other = {}, const QString& lang = u"en_GB.UTF-8"_s) {
    QProcessEnvironment environment = LocaleOf(lang);
    QString target = other.isEmpty() ? m_path : other;
    if (!Sqlite()) {
      environment.insert(u"PGPASSWORD"_s, m_cluster.AdminPassword());
      target = u"postgresql://%1@127.0.0.1:%2/%3"_s.arg(PgTestCluster::AdminRole()).arg(m_cluster.Port())
                   .arg(other.isEmpty() ? m_database : other);
    }
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(QStringLiteral(LUMETRA_ADMIN), {command, target});
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
  }
  // The clinic identity the database holds, read as it is stored; empty where none.
  QString StoredIdentity(const QSqlDatabase& db) {
    QSqlQuery q(db);
    const bool ok = q.exec(Sqlite() ? u"select identitet from klinor.klinikk"_s : u"select klinikk from klinor.skjema"_s);
    return ok && q.next() ? q.value(0).toString() : QString();
  }
  // What the login says; empty when it opens the session.
  QString Login(OraSession& session, const QString& other = {}) {
    const QString id = Sqlite() ? u"sqlite:"_s + (other.isEmpty() ? m_path : other)
                                : m_cluster.ConnectId(other.isEmpty() ? m_database : other);
    const OraLoginResult result = OraLogin(session, id, u"lege"_s, u"riktig passord"_s);
    if (result.kind == OraLoginResult::kOpen) return {};
    DbErrorRecord record;
    QString text = result.setupMessage;
    if (session.m_error && session.m_error->Get(1, record)) text += u' ' + record.text;
    return text.isEmpty() ? u"refused"_s : text;
  }

  // A new examination of the patient with a few points, stored by the clinician's session.
  bool Store(OraSession& session, int patient, char eye, std::int32_t& number) {
    ExaminationRecord r{};
    r.TestIdfEye = eye;
    r.PtNrMax = 3;
    return SavePerimetri(session, patient, r, &number);
  }
  // A connection of its own to the server's database as the clinician LEGE.
  QSqlDatabase Clinician(const QString& name) {
    QSqlDatabase lege = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
    lege.setHostName(u"127.0.0.1"_s);
    lege.setPort(m_cluster.Port());
    lege.setDatabaseName(m_database);
    lege.open(u"LEGE"_s, u"riktig passord"_s);
    return lege;
  }

  QTemporaryDir m_dir;
  QString m_path;
  QString m_database;
  const QString m_connection = u"upgrade-test"_s;
  PgTestCluster& m_cluster = PgTestCluster::Shared();
};

}  // namespace

// An older clinic database: the program refuses it and names the command; the
// upgrade refuses while examinations are stored twice, names them and changes
// nothing; once they are gone it takes the steps in one go, and the program
// works on the database.
TEST_P(SchemaUpgrade, AnOlderDatabaseIsRefusedUntilUpgradedAndDuplicatesStopTheUpgrade) {
  Stored(1, 5, 'S', 0);
  Stored(2, 5, 'D', 0);  // the other eye at the same moment
  Stored(3, 5, 'S', 0);  // a second copy of 1
  Stored(4, 6, 'S', 0);  // another patient
  Stored(5, 5, 'S', 1);
  Stored(6, 5, 'S', 1);  // a second copy of 5
  Stored(7, 5, 'S', 1);  // and a third
  Sql(Sqlite() ? u"update klinor.sekvens set verdi = 7"_s : u"select setval('klinor.perimetriPas', 7)"_s);

  {
    OraSession session;
    const QString refusal = Login(session);
    EXPECT_TRUE(refusal.contains(u"older schema version 1"_s)) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(u"lumetra-admin upgrade "_s)) << refusal.toStdString();
    EXPECT_FALSE(refusal.contains(u"riktig passord"_s));
  }

  const AdminRun refused = Upgrade();
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_TRUE(refused.err.contains(u"patient 5, 2024-03-01 10:05:00, eye S: examinations 1, 3\n"_s))
      << refused.err.toStdString();
  EXPECT_TRUE(refused.err.contains(u"patient 5, 2024-03-01 10:05:01, eye S: examinations 5, 6, 7\n"_s))
      << refused.err.toStdString();
  EXPECT_FALSE(refused.err.contains(u"patient 6"_s)) << refused.err.toStdString();
  EXPECT_FALSE(refused.err.contains(u"eye D"_s)) << refused.err.toStdString();
  EXPECT_TRUE(refused.err.contains(u"Nothing was changed."_s)) << refused.err.toStdString();
  // In Norwegian the blockers' lines are Norwegian too.
  const AdminRun norwegian = Admin(u"upgrade"_s, {}, u"nb_NO.UTF-8"_s);
  EXPECT_TRUE(norwegian.err.contains(u"pasient 5, 2024-03-01 10:05:01, øye S: undersøkelser 5, 6, 7\n"_s) &&
              norwegian.err.contains(u"fjern kopiene og oppdater igjen"_s) &&
              norwegian.err.contains(u"Ingenting ble endret."_s))
      << norwegian.err.toStdString();
  EXPECT_EQ(Version(), 1);
  {
    OraSession session;
    EXPECT_FALSE(Login(session).isEmpty());
  }

  Sql(u"delete from klinor.perimetriInfo where lopenummer in (3, 6, 7)"_s);
  const AdminRun upgraded = Upgrade();
  ASSERT_EQ(upgraded.exitCode, 0) << upgraded.err.toStdString();
  EXPECT_TRUE(upgraded.out.contains(u"2: an examination"_s)) << upgraded.out.toStdString();
  EXPECT_EQ(Version(), DbEngine::kSchemaVersion);

  const AdminRun again = Upgrade();
  EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
  EXPECT_TRUE(again.out.contains(u"nothing to do"_s)) << again.out.toStdString();

  OraSession session;
  ASSERT_EQ(Login(session), QString());
  // The stored examination is found by its identity, not stored a second time.
  ExaminationRecord r{};
  r.TestIdfEye = 'S';
  r.TestIdfTestDateYear = 2024;
  r.TestIdfTestDateMonth = 3;
  r.TestIdfTestDateDay = 1;
  r.TestIdfTestTimeHour = 10;
  r.TestIdfTestTimeMinute = 5;
  std::int32_t number = 0;
  ASSERT_TRUE(SavePerimetri(session, 5, r, &number));
  EXPECT_EQ(number, 1);
  r.TestIdfTestTimeSecond = 2;
  ASSERT_TRUE(SavePerimetri(session, 5, r, &number));
  EXPECT_NE(number, 1);
}

// The access log enters an older database with the upgrade: the upgrade is its
// first row, point rows without their examination are gone, the clinician stores
// and removes with their rows in one chain, and on a server may add points to no
// stored examination.
TEST_P(SchemaUpgrade, TheAccessLogAndThePointKeyEnterWithTheUpgrade) {
  Stored(1, 5, 'S', 0);
  Sql(u"insert into klinor.perimetriData (lopenummer, indexno) values (1, 0), (1, 1), (99, 0)"_s);  // 99: no header
  Sql(Sqlite() ? u"update klinor.sekvens set verdi = 1"_s : u"select setval('klinor.perimetriPas', 1)"_s);
  const AdminRun upgraded = Upgrade();
  ASSERT_EQ(upgraded.exitCode, 0) << upgraded.err.toStdString();
  EXPECT_TRUE(upgraded.out.contains(u"3: the access log"_s)) << upgraded.out.toStdString();
  QSqlQuery q(Db());
  ASSERT_TRUE(q.exec(u"select handling, detalj from klinor.tilgangslogg order by nr"_s) && q.next());
  EXPECT_EQ(q.value(0).toString(), u"skjema-oppgradert"_s);
  EXPECT_TRUE(q.value(1).toString().contains(u"3: tilgangsloggen"_s)) << q.value(1).toString().toStdString();
  q.finish();
  ASSERT_TRUE(q.exec(u"select lopenummer, count(*) from klinor.perimetriData group by lopenummer order by 1"_s));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 1);
  EXPECT_EQ(q.value(1).toInt(), 2);
  EXPECT_FALSE(q.next());
  q.finish();

  OraSession session;
  ASSERT_EQ(Login(session), QString());
  std::int32_t number = 0;
  ASSERT_TRUE(Store(session, 5, 'D', number));
  ASSERT_TRUE(DeleteSinglePerimetriExamination(session, 1, 5));
  ASSERT_TRUE(q.exec(u"select count(*) from klinor.perimetriData where lopenummer = 1"_s) && q.next());
  EXPECT_EQ(q.value(0).toInt(), 0);
  q.finish();
  AccessLogAudit::Verdict verdict;
  QString error;
  QSqlDatabase db = Db();
  ASSERT_TRUE(AccessLogAudit::Verify(db, !Sqlite(), verdict, error)) << error.toStdString();
  EXPECT_TRUE(verdict.intact) << verdict.why.toStdString();
  EXPECT_EQ(verdict.checked, 3);  // the upgrade, the store, the removal
  if (!Sqlite()) {
    const QString name = u"upgrade-clinician"_s;
    {
      QSqlDatabase lege = Clinician(name);
      ASSERT_TRUE(lege.isOpen()) << lege.lastError().text().toStdString();
      QSqlQuery asLege(lege);
      EXPECT_TRUE(asLege.exec(u"insert into klinor.tilgangslogg (brukernavn, handling) values ('LEGE', 'innlogging')"_s))
          << asLege.lastError().text().toStdString();
      EXPECT_FALSE(asLege.exec(u"insert into klinor.tilgangslogg (brukernavn, handling) values ('LEGE', 'x')"_s));
      EXPECT_FALSE(asLege.exec(u"insert into klinor.perimetriData (lopenummer, indexno) values (%1, 9)"_s.arg(number)));
      EXPECT_FALSE(asLege.exec(u"delete from klinor.tilgangslogg"_s));
      lege.close();
    }
    QSqlDatabase::removeDatabase(name);
  }
}

// A database of a newer program, or one that is no clinic database, is left as it is.
TEST_P(SchemaUpgrade, ANewerOrForeignDatabaseIsLeftAsItIs) {
  Sql(Sqlite() ? u"PRAGMA klinor.user_version = 99"_s : u"update klinor.skjema set versjon = 99"_s);
  const AdminRun newer = Upgrade();
  EXPECT_NE(newer.exitCode, 0);
  EXPECT_TRUE(newer.err.contains(u"newer Lumetra"_s)) << newer.err.toStdString();
  EXPECT_EQ(Version(), 99);
  Sql(Sqlite() ? u"PRAGMA klinor.user_version = 0"_s : u"delete from klinor.skjema"_s);
  const AdminRun foreign = Upgrade();
  EXPECT_NE(foreign.exitCode, 0);
  EXPECT_TRUE(foreign.err.contains(Sqlite() ? u"not a clinic database"_s : u"no klinor schema version"_s))
      << foreign.err.toStdString();
}

namespace {

// The application_id of an SQLite file: 4 bytes big-endian at offset 68 of its
// header (sqlite.org/fileformat.html, "The Database Header").
quint32 HeaderApplicationId(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const QByteArray header = file.read(100);
  if (header.size() < 72) return 0;
  const auto* b = reinterpret_cast<const unsigned char*>(header.constData() + 68);
  return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
}

}  // namespace

// An older database takes a clinic identity of its own with the upgrade; a second
// upgrade and a copy of the file keep it; the login reads it; on a file the
// header carries its first 32 bits, the identity does not change, and a header
// that names another clinic is refused at the login.
TEST_P(SchemaUpgrade, TheClinicIdentityComesWithTheUpgradeAndStaysWithTheDatabase) {
  EXPECT_EQ(StoredIdentity(Db()), QString());
  ASSERT_EQ(Upgrade().exitCode, 0);
  const QString identity = StoredIdentity(Db());
  EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{32}$"_s).match(identity).hasMatch()) << identity.toStdString();
  ASSERT_EQ(Upgrade().exitCode, 0);
  EXPECT_EQ(StoredIdentity(Db()), identity);
  {
    OraSession session;
    ASSERT_EQ(Login(session), QString());
    EXPECT_EQ(session.ClinicId(), identity);
    OraLogoff(session);
    EXPECT_EQ(session.ClinicId(), QString());
  }
  if (!Sqlite()) {
    // A clinician reads it, changes nothing of it.
    const QString name = u"identity-clinician"_s;
    {
      QSqlDatabase lege = Clinician(name);
      ASSERT_TRUE(lege.isOpen()) << lege.lastError().text().toStdString();
      EXPECT_EQ(StoredIdentity(lege), identity);
      EXPECT_FALSE(QSqlQuery(lege).exec(u"update klinor.skjema set klinikk = md5('x')"_s));
      lege.close();
    }
    QSqlDatabase::removeDatabase(name);
    return;
  }
  QSqlQuery q(Db());
  EXPECT_FALSE(q.exec(u"update klinor.klinikk set identitet = lower(hex(randomblob(16)))"_s));
  EXPECT_FALSE(q.exec(u"delete from klinor.klinikk"_s));
  EXPECT_FALSE(q.exec(u"insert into klinor.klinikk values (2, lower(hex(randomblob(16))))"_s));
  q.finish();
  Db().close();  // the last connection checkpoints: the header on the disk is the file's own
  EXPECT_EQ(HeaderApplicationId(m_path), identity.left(8).toUInt(nullptr, 16));

  const QString copy = m_dir.filePath(u"kopi.db"_s);
  ASSERT_TRUE(QFile::copy(m_path, copy));
  {
    OraSession session;
    ASSERT_EQ(Login(session, copy), QString());
    EXPECT_EQ(session.ClinicId(), identity);
  }
  // The header changed by hand names another clinic than the table.
  QString error;
  const QString name = u"identity-header"_s;
  ASSERT_TRUE(KlinorSchema::Open(name, m_path, error)) << error.toStdString();
  EXPECT_TRUE(QSqlQuery(QSqlDatabase::database(name, false)).exec(u"PRAGMA klinor.application_id = 12345"_s));
  QSqlDatabase::database(name, false).close();
  QSqlDatabase::removeDatabase(name);
  OraSession session;
  const QString refusal = Login(session);
  EXPECT_TRUE(refusal.contains(u"hode nevner en annen klinikk"_s)) << refusal.toStdString();
  EXPECT_FALSE(session.IsOpen());
}

// Every database create and demo make has an identity of its own, on a file also
// in its header.
// The trend choices' table comes with the upgrade, with the rights of the
// clinicians the database has: LEGE, added before it, may leave an examination out.
TEST_P(SchemaUpgrade, TheTrendChoicesComeWithTheUpgradeForItsClinicians) {
  Stored(5, 42, 'D', 0);
  const AdminRun upgraded = Upgrade();
  ASSERT_EQ(upgraded.exitCode, 0) << upgraded.err.toStdString();
  EXPECT_TRUE(upgraded.out.contains(u"the clinician's choices of the trend"_s)) << upgraded.out.toStdString();
  OraSession session;
  ASSERT_EQ(Login(session), QString());
  ASSERT_TRUE(TrendChoices::LeaveOut(session, 42, 5, u"Læringseffekt"_s)) << OraErrorText(u"x"_s, session).toStdString();
  const auto choices = TrendChoices::Read(session, 42);
  ASSERT_TRUE(choices && choices->size() == 1u);
  EXPECT_EQ(choices->front().by, u"LEGE"_s);
}

TEST_P(SchemaUpgrade, CreateAndDemoMakeAClinicIdentityOfTheirOwn) {
  ASSERT_EQ(Upgrade().exitCode, 0);
  QStringList identities = {StoredIdentity(Db())};
  for (const QString& command : {u"create"_s, u"create"_s, u"demo"_s}) {
    QString target = m_dir.filePath(u"ny-%1.db"_s.arg(identities.size()));
    QString error;
    if (!Sqlite()) {
      ASSERT_TRUE(m_cluster.CreateDatabase(target, error)) << error.toStdString();
    }
    const AdminRun made = Admin(command, target);
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QString name = u"identity-made"_s;
    {
      if (Sqlite()) ASSERT_TRUE(KlinorSchema::Open(name, target, error)) << error.toStdString();
      else ASSERT_TRUE(m_cluster.OpenAdmin(name, target, error)) << error.toStdString();
      QSqlDatabase db = QSqlDatabase::database(name, false);
      identities << StoredIdentity(db);
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (Sqlite()) EXPECT_EQ(HeaderApplicationId(target), identities.back().left(8).toUInt(nullptr, 16));
    else m_cluster.DropDatabase(target);
  }
  EXPECT_EQ(QSet<QString>(identities.begin(), identities.end()).size(), 4) << identities.join(u' ').toStdString();
  for (const QString& identity : identities)
    EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{32}$"_s).match(identity).hasMatch()) << identity.toStdString();
}

// The steps follow each other, and the last is the version the program works on.
TEST(SchemaSteps, NumberedOneAfterTheOtherUpToTheProgramsVersionOnBothEngines) {
  int version = KlinorSchemaSteps::kFirstVersion;
  for (const KlinorSchemaStep& step : KlinorSchemaSteps::All()) {
    EXPECT_EQ(step.version, ++version);
    EXPECT_FALSE(step.what.isEmpty());
    // A step may change one engine's form only; the version counts on both.
    EXPECT_FALSE(step.sqlite.isEmpty() && step.postgres.isEmpty()) << step.version;
    EXPECT_EQ(step.sqliteBlockers.isEmpty(), step.postgresBlockers.isEmpty()) << step.version;
  }
  EXPECT_EQ(KlinorSchemaSteps::Current(), DbEngine::kSchemaVersion);
}

// A clinic server's database of schema version 4, whose chain trigger encoded each
// field through a function of its own.
class ServerChainUpgrade : public SchemaUpgrade {
 protected:
  void SetUp() override {
    SchemaUpgrade::SetUp();
    for (const QString& sql : KlinorSchemaSteps::Statements(SchemaEngine::kPostgres, 1, 4)) Sql(sql);
    Sql(u"update klinor.skjema set versjon = 4"_s);
  }
  // Log rows with NULLs, empty texts and Norwegian letters, written by the
  // administrator (no clinician number) and by the clinician LEGE.
  void LogRows() {
    const QVariant null(QMetaType(QMetaType::QString));
    const QVariant noNumber(QMetaType(QMetaType::Int));
    const QString insert =
        u"insert into klinor.tilgangslogg (brukernavn, arbeidsstasjon, handling, pasientnr1, lopenummer, detalj) "
        u"values ('x', ?, ?, ?, ?, ?)"_s;
    Sql(insert, {null, u"x"_s, noNumber, noNumber, null});
    Sql(insert, {u""_s, u"pasient-åpnet"_s, 5, noNumber, u""_s});
    const QString name = u"chain-clinician"_s;
    {
      QSqlDatabase lege = Clinician(name);
      ASSERT_TRUE(lege.isOpen()) << lege.lastError().text().toStdString();
      QSqlQuery q(lege);
      ASSERT_TRUE(q.prepare(insert));
      for (const QVariant& v : QVariantList{u"stasjon ØST"_s, u"pasient-apnet"_s, 5, QVariant(QMetaType(QMetaType::Int)),
                                            u"æøå ÆØÅ “sitat” ~:1"_s})
        q.addBindValue(v);
      ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
      lege.close();
    }
    QSqlDatabase::removeDatabase(name);
  }
};

// The upgrade that writes each row's link in the trigger itself keeps the chain's
// bytes: the rows from before and after it make one chain, which the audit's own
// computation accepts, over the clinician's number, NULLs, empty and non-ASCII texts.
TEST_P(ServerChainUpgrade, RowsBeforeAndAfterTheUpgradeMakeOneChain) {
  LogRows();
  const AdminRun upgraded = Upgrade();
  ASSERT_EQ(upgraded.exitCode, 0) << upgraded.err.toStdString();
  EXPECT_TRUE(upgraded.out.contains(u"5: the access log's link"_s)) << upgraded.out.toStdString();
  EXPECT_EQ(Version(), DbEngine::kSchemaVersion);
  LogRows();
  {
    OraSession session;
    ASSERT_EQ(Login(session), QString());
    std::int32_t number = 0;
    ASSERT_TRUE(Store(session, 5, 'S', number));
    OraLogoff(session);
  }
  QSqlQuery q(Db());
  ASSERT_TRUE(q.exec(u"select count(*), count(*) filter (where bruker_no = 7), "
                     u"count(*) filter (where detalj like 'æøå%'), count(*) filter (where arbeidsstasjon = ''), "
                     u"count(*) filter (where arbeidsstasjon is null) from klinor.tilgangslogg"_s) &&
              q.next());
  // Three rows before, the upgrade's own, three after and the store.
  EXPECT_EQ(q.value(0).toInt(), 8);
  EXPECT_EQ(q.value(1).toInt(), 3);
  EXPECT_EQ(q.value(2).toInt(), 2);
  EXPECT_EQ(q.value(3).toInt(), 2);
  EXPECT_EQ(q.value(4).toInt(), 2);
  q.finish();
  AccessLogAudit::Verdict verdict;
  QString error;
  QSqlDatabase db = Db();
  ASSERT_TRUE(AccessLogAudit::Verify(db, true, verdict, error)) << error.toStdString();
  EXPECT_TRUE(verdict.intact) << verdict.why.toStdString() << " at row " << verdict.brokenRow.toString().toStdString();
  EXPECT_EQ(verdict.checked, 8);
  const AdminRun audit = Admin(u"audit-verify"_s);
  EXPECT_EQ(audit.exitCode, 0) << audit.out.toStdString() << audit.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Server, ServerChainUpgrade, ::testing::Values(TestEngine::kPostgres), EngineName);

// A clinic database of schema version 10, with the clinician LEGE from before.
class BookingUpgrade : public SchemaUpgrade {
 protected:
  void SetUp() override {
    SchemaUpgrade::SetUp();
    const SchemaEngine engine = Sqlite() ? SchemaEngine::kSqlite : SchemaEngine::kPostgres;
    for (const QString& sql : KlinorSchemaSteps::Statements(engine, 1, 10)) Sql(sql);
    Sql(Sqlite() ? u"PRAGMA klinor.user_version = 10"_s : u"update klinor.skjema set versjon = 10"_s);
  }
  int Count(const QString& sql) {
    QSqlQuery q(Db());
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
  }
  // An examination of the patient, as the clinician stores it with its booking.
  static ExaminationRecord Exam(char eye, int minute) {
    ExaminationRecord r{};
    r.TestIdfEye = eye;
    r.TestIdfTestDateYear = 2027;
    r.TestIdfTestDateMonth = 1;
    r.TestIdfTestDateDay = 4;
    r.TestIdfTestTimeHour = 9;
    r.TestIdfTestTimeMinute = static_cast<std::int16_t>(minute);
    r.PtNrMax = 3;
    return r;
  }
  static ExaminationOrigin Booked(const QString& accession) {
    return {ExaminationOrigin::Booking{accession, u"2.25.302251927429436543218376548727364598172"_s}};
  }
};

// The booking table comes with the upgrade of a version-10 database; a clinician
// of before and one added after write it with their examinations; a booking row
// the database refuses stores nothing of the examination; a removed examination
// takes its booking along.
TEST_P(BookingUpgrade, TheBookingTableComesWithTheUpgradeAndTheClinicianWritesItWithTheExamination) {
  EXPECT_EQ(Version(), 10);
  const AdminRun upgraded = Upgrade();
  ASSERT_EQ(upgraded.exitCode, 0) << upgraded.err.toStdString();
  EXPECT_EQ(upgraded.out.count(u"the worklist booking of an examination (perimetri_bestilling)"_s), 1)
      << upgraded.out.toStdString();
  EXPECT_FALSE(upgraded.out.contains(u"perimetri_utstyr"_s)) << upgraded.out.toStdString();
  EXPECT_EQ(Version(), DbEngine::kSchemaVersion);
  QString error;
  QSqlDatabase db = Db();
  ASSERT_TRUE(Sqlite() ? KlinorSchema::AddUser(db, u"lege2"_s, 8, u"annet passord"_s, error)
                       : KlinorServerSchema::AddUser(db, u"lege2"_s, 8, u"annet passord"_s, error))
      << error.toStdString();

  const struct {
    QString user, password;
    char eye;
  } clinicians[] = {{u"lege"_s, u"riktig passord"_s, 'D'}, {u"lege2"_s, u"annet passord"_s, 'S'}};
  std::vector<std::int32_t> numbers;
  for (const auto& c : clinicians) {
    OraSession session;
    const QString id = Sqlite() ? u"sqlite:"_s + m_path : m_cluster.ConnectId(m_database);
    ASSERT_EQ(OraLogin(session, id, c.user, c.password).kind, OraLoginResult::kOpen) << c.user.toStdString();
    std::int32_t number = 0;
    QString failure;
    ASSERT_TRUE(SavePerimetri(session, 42, Exam(c.eye, c.eye == 'D' ? 30 : 45), &number, &failure,
                              Booked(u"0000001500000001"_s)))
        << failure.toStdString();
    numbers.push_back(number);
    bool read = false;
    const auto booking = OriginRows::ReadBooking(session, number, &read);
    EXPECT_TRUE(read);
    ASSERT_TRUE(booking.has_value()) << c.user.toStdString();
    EXPECT_EQ(booking->accessionNumber, u"0000001500000001"_s);
    EXPECT_EQ(booking->studyInstanceUid, u"2.25.302251927429436543218376548727364598172"_s);
    OraLogoff(session);
  }
  EXPECT_EQ(Count(u"select count(*) from klinor.perimetri_bestilling where aksesjonsnummer = '0000001500000001' and "
                  u"studie_uid = '2.25.302251927429436543218376548727364598172'"_s),
            2);

  OraSession session;
  ASSERT_EQ(Login(session), QString());
  // An Accession Number longer than the table takes: neither the examination nor its log row is stored.
  const int logRows = Count(u"select count(*) from klinor.tilgangslogg"_s);
  std::int32_t refused = 0;
  QString failure;
  EXPECT_FALSE(SavePerimetri(session, 42, Exam('D', 50), &refused, &failure, Booked(u"0000001500000001X"_s)));
  EXPECT_TRUE(failure.contains(u"aksesjonsnummer"_s)) << failure.toStdString();
  EXPECT_EQ(Count(u"select count(*) from klinor.perimetriInfo"_s), 2);
  EXPECT_EQ(Count(u"select count(*) from klinor.perimetri_bestilling"_s), 2);
  EXPECT_EQ(Count(u"select count(*) from klinor.tilgangslogg"_s), logRows);
  // Without a booking, no row.
  std::int32_t plain = 0;
  ASSERT_TRUE(SavePerimetri(session, 42, Exam('D', 55), &plain));
  bool read = false;
  EXPECT_FALSE(OriginRows::ReadBooking(session, plain, &read).has_value());
  EXPECT_TRUE(read);
  // Removed by the clinician, an examination takes its booking along and leaves the other's.
  ASSERT_TRUE(DeleteSinglePerimetriExamination(session, numbers[0], 42)) << OraErrorText(u"x"_s, session).toStdString();
  EXPECT_EQ(Count(u"select count(*) from klinor.perimetri_bestilling"_s), 1);
  EXPECT_EQ(Count(u"select count(*) from klinor.perimetri_bestilling where lopenummer = %1"_s.arg(numbers[1])), 1);
  OraLogoff(session);
}

INSTANTIATE_TEST_SUITE_P(Engines, BookingUpgrade, ::testing::Values(TestEngine::kSqlite, TestEngine::kPostgres),
                         EngineName);

INSTANTIATE_TEST_SUITE_P(Engines, SchemaUpgrade, ::testing::Values(TestEngine::kSqlite, TestEngine::kPostgres),
                         EngineName);
