#include "db/accesslog.h"
#include "db/accesslogaudit.h"
#include "db/logcollector.h"
#include "db/syslogframe.h"
#include "exam/perimetripersistence.h"
#include "platform/system/profilefile.h"
#include "tests/db/dbfixture.h"
#include "tests/db/rsyslogcollector.h"
#include "tests/exam/examfixture.h"
#include "tests/platform/scriptedresponder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// An RFC 5424 message of a row, as the collector's file keeps it: the header of
// the row's time, workstation and action, the fields in one structured data
// element with '"', '\' and ']' escaped (RFC 5424, 6.3.3), a NULL left out.
TEST(SyslogFrame, ARowIsOneRfc5424MessageWithItsFieldsInStructuredData) {
  const AccessLogAudit::Row row{12, u"2027-01-03 19:04:49.123"_s, u"LEGE"_s, 7, u"rom 2"_s, u"limt-inn"_s, 1,
                                QVariant(QMetaType(QMetaType::Int)), u"fra \"pasient\" 1 [\\] Ærø"_s, u"ab12"_s};
  const QByteArray message = SyslogFrame::Message(row, 4242);
  EXPECT_EQ(message, QByteArray("<86>1 2027-01-03T19:04:49.123Z rom_2 lumetra 4242 limt-inn [tilgangslogg@32473 "
                                "nr=\"12\" tid=\"2027-01-03 19:04:49.123\" brukernavn=\"LEGE\" bruker_no=\"7\" "
                                "arbeidsstasjon=\"rom 2\" handling=\"limt-inn\" pasientnr1=\"1\" "
                                "detalj=\"fra \\\"pasient\\\" 1 [\\\\\\] \xC3\x86r\xC3\xB8\" hash=\"ab12\"]"));
  EXPECT_EQ(SyslogFrame::Framed("<86>1 x"), QByteArray("7 <86>1 x"));
  // Read back from a line of a collector's file, with what the collector put before it.
  const std::optional<AccessLogAudit::Row> back = SyslogFrame::RowOf("Jan  3 19:04:49 host " + message);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->detalj.toString(), row.detalj.toString());
  EXPECT_TRUE(back->lopenummer.isNull());
  EXPECT_EQ(back->nr.toString(), u"12"_s);
  EXPECT_FALSE(SyslogFrame::RowOf("<86>1 - - - - - [tilgangslogg@32473 nr=\"1\" hash=\"ab").has_value());
}

// A collector on another machine takes TLS with the profile's CA, unless the
// profile says plainly that it may go without; one on this machine goes without.
TEST(LogCollectorSettings, AnotherMachinesCollectorTakesTlsUnlessTheProfileSaysOff) {
  QTemporaryDir dir;
  const QString profile = dir.filePath(u"XYZXYZ.INI"_s);
  const struct {
    const char* what;
    QString host, caFile, tls;
    bool usesTls, refused;
  } cases[] = {
      {"this machine", u"127.0.0.1"_s, {}, {}, false, false},
      {"this machine, a CA given", u"localhost"_s, u"/ca.crt"_s, {}, true, false},
      {"another machine", u"logg.klinikk.no"_s, {}, {}, true, true},
      {"another machine, a CA given", u"10.1.2.3"_s, u"/ca.crt"_s, {}, true, false},
      {"another machine, TLS off", u"10.1.2.3"_s, {}, u"off"_s, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(profile);
    ASSERT_TRUE(ProfileFile::WriteStrings(profile, u"LOGG"_s,
                                          {{u"Host"_s, c.host}, {u"Port"_s, u"6514"_s}, {u"CaFile"_s, c.caFile},
                                           {u"Tls"_s, c.tls}}));
    const LogCollector::Settings s = LogCollector::FromProfile(profile);
    EXPECT_TRUE(s.Enabled());
    EXPECT_EQ(s.tls, c.usesTls);
    EXPECT_EQ(!s.refusal.isEmpty(), c.refused) << s.refusal.toStdString();
  }
}

// The access log of a workstation and its copy at Debian's rsyslog, on each engine.
class CollectedLog : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ASSERT_EQ(m_collector.Start(), QString());
    LogCollector::Process().SetSpoolFolder(m_spool.path());
    LogCollector::Settings s;
    s.host = u"127.0.0.1"_s;
    s.port = m_collector.Port();
    s.retrySeconds = 0;
    LogCollector::Process().Use(s);
    Login(session);
  }
  void TearDown() override {
    OraLogoff(session);
    LogCollector::Process().Use({});
    LogCollector::Process().SetSpoolFolder({});
    m_collector.Stop();
    EngineFixture::TearDown();
  }
  bool Server() const { return !Embedded(); }
  // A clinician's morning: openings, two stores, a printout.
  void Morning(int day) {
    ASSERT_TRUE(AccessLog::Write(session, AccessAction::kPatientOpened, 42));
    std::int32_t number = 0;
    ASSERT_TRUE(SavePerimetri(session, 42, MakeExam({'D', 2024, 5, day, 10, 0}), &number));
    ASSERT_TRUE(SavePerimetri(session, 42, MakeExam({'S', 2024, 5, day, 10, 5}), &number));
    ASSERT_TRUE(AccessLog::Write(session, AccessAction::kPrinted, 42, number, u"Single Ærø Ωμέγα Ж"_s));
  }
  int LogRows() { return Scalar(u"SELECT count(*) FROM klinor.tilgangslogg"_s).toInt(); }
  AccessLogAudit::Verdict Verify(QSqlDatabase db) {
    AccessLogAudit::Verdict verdict;
    QString error;
    EXPECT_TRUE(AccessLogAudit::Verify(db, Server(), verdict, error)) << error.toStdString();
    return verdict;
  }
  AccessLogAudit::Comparison Against(QSqlDatabase db) {
    AccessLogAudit::Comparison comparison;
    QString error;
    EXPECT_TRUE(AccessLogAudit::Against(db, Server(), {m_collector.File()}, comparison, error)) << error.toStdString();
    return comparison;
  }
  QSqlDatabase Raw() { return QSqlDatabase::database(m_connection, false); }
  // The collector holds every row of the log once, in order, the spool nothing,
  // and the log agrees with the copy.
  void ExpectEveryRowOnceInOrder(const QString& spool) {
    const int rows = LogRows();
    const QByteArrayList lines = m_collector.Lines(rows);
    ASSERT_EQ(lines.size(), rows);
    for (int k = 0; k < rows; ++k)
      EXPECT_EQ(SyslogFrame::RowOf(lines[k])->nr.toInt(), k + 1) << lines[k].toStdString();
    EXPECT_EQ(QFile(spool).size(), 0);
    const AccessLogAudit::Comparison clean = Against(Raw());
    EXPECT_TRUE(clean.findings.isEmpty()) << clean.findings.join(u'\n').toStdString();
    EXPECT_EQ(clean.checked, rows);
  }
  // Puts the rows back as they were, numbers, times and links too.
  void Restore(const std::vector<AccessLogAudit::Row>& rows) {
    if (Embedded()) AsWriter({});
    else Sql(u"ALTER TABLE klinor.tilgangslogg DISABLE TRIGGER tilgangslogg_kjede"_s);
    Sql(u"DELETE FROM klinor.tilgangslogg"_s);
    for (const AccessLogAudit::Row& r : rows)
      Sql(u"INSERT INTO klinor.tilgangslogg (nr, tid, brukernavn, bruker_no, arbeidsstasjon, handling, pasientnr1, "
          u"lopenummer, detalj, hash) VALUES (?, "_s + (Server() ? u"cast(? as timestamp)"_s : u"?"_s) +
              u", ?, ?, ?, ?, ?, ?, ?, ?)"_s,
          {r.nr, r.tid, r.brukernavn, r.bruker_no, r.arbeidsstasjon, r.handling, r.pasientnr1, r.lopenummer, r.detalj,
           r.hash});
    if (Server()) Sql(u"ALTER TABLE klinor.tilgangslogg ENABLE TRIGGER tilgangslogg_kjede"_s);
  }
  // The writer of the database at work: the log's guards off, then the chain
  // made again from the first row on, so that it is consistent in itself.
  void AsWriter(const QString& sql) {
    if (Embedded()) {
      Sql(u"DROP TRIGGER IF EXISTS klinor.tilgangslogg_uendret"_s);
      Sql(u"DROP TRIGGER IF EXISTS klinor.tilgangslogg_varig"_s);
    }
    if (!sql.isEmpty()) Sql(sql);
    std::vector<AccessLogAudit::Row> rows;
    QString error;
    QSqlDatabase db = Raw();
    ASSERT_TRUE(AccessLogAudit::Read(db, Server(), {}, [&](const AccessLogAudit::Row& r) { rows.push_back(r); }, error));
    QString previous;
    for (AccessLogAudit::Row& r : rows) {
      previous = AccessLogAudit::LinkOf(previous, r);
      Sql(u"UPDATE klinor.tilgangslogg SET hash = ? WHERE nr = ?"_s, {previous, r.nr});
    }
  }

  RsyslogCollector m_collector;
  QTemporaryDir m_spool;
  OraSession session;
};

// Every row reaches the collector as it is written, once, in order; the log and
// its copy agree, and each way the writer of the database has to change the log
// and keep its chain consistent is found against the copy.
TEST_P(CollectedLog, TheCopyFindsEachChangeTheChainAloneCannot) {
  Morning(6);
  const int rows = LogRows();
  ASSERT_EQ(rows, 4);
  const QByteArrayList lines = m_collector.Lines(rows);
  ASSERT_EQ(lines.size(), rows);
  for (int k = 0; k < rows; ++k) EXPECT_EQ(SyslogFrame::RowOf(lines[k])->nr.toInt(), k + 1) << lines[k].toStdString();
  EXPECT_TRUE(lines[3].contains("detalj=\"Single \xC3\x86r\xC3\xB8 \xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 \xD0\x96\""))
      << lines[3].toStdString();
  const AccessLogAudit::Comparison clean = Against(Raw());
  EXPECT_TRUE(clean.findings.isEmpty()) << clean.findings.join(u'\n').toStdString();
  EXPECT_EQ(clean.checked, rows);
  // Rows sent again (a send cut before the spool knew it went) count once, over several files.
  {
    const QString again = m_spool.filePath(u"again.log"_s);
    QFile file(again);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines.mid(2).join('\n') + '\n');
    file.close();
    AccessLogAudit::Comparison twice;
    QString error;
    QSqlDatabase db = Raw();
    ASSERT_TRUE(AccessLogAudit::Against(db, Server(), {m_collector.File(), again}, twice, error));
    EXPECT_TRUE(twice.findings.isEmpty()) << twice.findings.join(u'\n').toStdString();
    EXPECT_EQ(twice.copied, rows);
    // A workstation's rows that came in another order than it wrote them.
    const QString swapped = m_spool.filePath(u"swapped.log"_s);
    QFile out(swapped);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArrayList{lines[0], lines[2], lines[1], lines[3]}.join('\n') + '\n');
    out.close();
    AccessLogAudit::Comparison reordered;
    ASSERT_TRUE(AccessLogAudit::Against(db, Server(), {swapped}, reordered, error));
    ASSERT_EQ(reordered.findings.size(), 1);
    EXPECT_EQ(reordered.firstRow.toInt(), 2);
    EXPECT_TRUE(reordered.findings[0].endsWith(u"i feil rekkefølge"_s)) << reordered.findings[0].toStdString();
  }

  // Each case on the log as the morning left it.
  std::vector<AccessLogAudit::Row> morning;
  QString error;
  QSqlDatabase db = Raw();
  ASSERT_TRUE(AccessLogAudit::Read(db, Server(), {}, [&](const AccessLogAudit::Row& r) { morning.push_back(r); }, error));
  const QString added = Server() ? u"INSERT INTO klinor.tilgangslogg (brukernavn, handling, pasientnr1) "
                                   u"VALUES ('LEGE', 'skrevet-ut', 42)"_s
                                 : u"INSERT INTO klinor.tilgangslogg (nr, tid, brukernavn, bruker_no, arbeidsstasjon, "
                                   u"handling, pasientnr1, hash) VALUES (5, '2027-01-01 00:00:00.000', 'LEGE', 7, 'x', "
                                   u"'skrevet-ut', 42, '')"_s;
  const struct {
    const char* what;
    QStringList sql;
    bool chainSees;  // the chain, or the first row's binding, finds it without the copy
    int firstRow;
    QString finding;
  } cases[] = {
      {"a row altered, the later links made again", {u"UPDATE klinor.tilgangslogg SET detalj = 'Serie' WHERE nr = 4"_s},
       false, 4, u"rad 4 ble endret: detalj er \"Serie\", kopien har \"Single"_s},
      {"a row removed, the later ones renumbered",
       {u"DELETE FROM klinor.tilgangslogg WHERE nr = 2"_s, u"UPDATE klinor.tilgangslogg SET nr = -nr WHERE nr > 2"_s,
        u"UPDATE klinor.tilgangslogg SET nr = -nr - 1 WHERE nr < 0"_s},
       false, 2, u"rad 2 ble endret: "_s},
      {"the newest rows removed", {u"DELETE FROM klinor.tilgangslogg WHERE nr > 2"_s}, false, 3,
       u"radene 3 til 4 er i kopien, loggen slutter ved rad 2"_s},
      {"the log emptied", {u"DELETE FROM klinor.tilgangslogg"_s}, true, 1, u"loggen er tom"_s},
      {"a row added", {added}, false, 5, u"rad 5 er ikke i kopien"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restore(morning);
    ASSERT_TRUE(Verify(Raw()).intact);
    for (const QString& sql : c.sql) AsWriter(sql);
    AsWriter({});
    const AccessLogAudit::Verdict verdict = Verify(Raw());
    EXPECT_EQ(!verdict.intact, c.chainSees) << verdict.why.toStdString();
    const AccessLogAudit::Comparison found = Against(Raw());
    ASSERT_FALSE(found.findings.isEmpty());
    EXPECT_EQ(found.firstRow.toInt(), c.firstRow);
    EXPECT_TRUE(found.findings[0].startsWith(c.finding)) << found.findings[0].toStdString();
  }
}

// An older copy of the database put back (its log as it was the day before):
// its chain is whole, the collector holds the rows it lacks.
TEST_P(CollectedLog, AnOlderCopyOfTheDatabaseIsOlderThanTheCollectorsCopy) {
  Morning(6);
  std::vector<AccessLogAudit::Row> before;
  QString error;
  QSqlDatabase db = Raw();
  ASSERT_TRUE(AccessLogAudit::Read(db, Server(), {}, [&](const AccessLogAudit::Row& r) { before.push_back(r); }, error));
  Morning(7);
  const int rows = LogRows();
  ASSERT_EQ(m_collector.Lines(rows).size(), rows);
  Restore(before);
  EXPECT_TRUE(Verify(Raw()).intact);
  const AccessLogAudit::Comparison found = Against(Raw());
  ASSERT_FALSE(found.findings.isEmpty());
  EXPECT_EQ(found.firstRow.toInt(), 5);
  EXPECT_TRUE(found.findings[0].contains(u"en eldre kopi av databasen ble satt tilbake"_s))
      << found.findings[0].toStdString();
}

// The collector away during the saves: the rows wait in the workstation's spool
// (its user's alone), the user is told once; back, it gets every row, in order,
// and the log agrees with the copy.
TEST_P(CollectedLog, RowsWaitWhileTheCollectorIsAwayAndReachItInOrder) {
  Morning(6);
  ASSERT_EQ(m_collector.Lines(4).size(), 4);
  m_collector.Stop();
  {
    ScriptedResponder responder;
    Morning(7);
    Morning(8);
    ASSERT_EQ(responder.Notices().size(), 1) << responder.Notices().join(u'\n').toStdString();
    EXPECT_TRUE(responder.Notices()[0].startsWith(u"Loggsamleren 127.0.0.1:%1 svarer ikke"_s.arg(m_collector.Port())))
        << responder.Notices()[0].toStdString();
  }
  const QString spool = LogCollector::Process().SpoolPath(session.ClinicId());
  EXPECT_EQ(QFile(spool).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
            QFile::Permissions());
  EXPECT_GT(QFile(spool).size(), 0);
  ASSERT_EQ(m_collector.Start(), QString());
  ASSERT_TRUE(AccessLog::Write(session, AccessAction::kLogout));
  ExpectEveryRowOnceInOrder(spool);
}

// The spool's record of what it holds cannot be written (a folder in the place
// of its new file): the rows it took are taken out again, so that the next copy
// adds them once; the collector gets each row once, in order.
TEST_P(CollectedLog, ARowTheSpoolCouldNotRecordReachesTheCollectorOnce) {
  Morning(6);
  ASSERT_EQ(m_collector.Lines(4).size(), 4);
  const QString spool = LogCollector::Process().SpoolPath(session.ClinicId());
  const QFileInfo info(spool + u".nr"_s);
  const QString blocked = info.absolutePath() + u"/."_s + info.fileName() + u".new"_s;
  ASSERT_TRUE(QDir().mkdir(blocked));
  ASSERT_TRUE(AccessLog::Write(session, AccessAction::kPatientOpened, 42));
  EXPECT_EQ(QFile(spool).size(), 0);
  ASSERT_TRUE(QDir().rmdir(blocked));
  ASSERT_TRUE(AccessLog::Write(session, AccessAction::kLogout));
  ASSERT_EQ(LogRows(), 6);
  ExpectEveryRowOnceInOrder(spool);
}

// The spool's folder removed while the program runs (its record of what went
// with it): made again, owner-only, by the next copy, which sends its row at
// once; rows sent again count once against the log.
TEST_P(CollectedLog, ASpoolFolderRemovedIsMadeAgainAndTheNextRowGoesAtOnce) {
  Morning(6);
  ASSERT_EQ(m_collector.Lines(4).size(), 4);
  ASSERT_TRUE(QDir(m_spool.path()).removeRecursively());
  ASSERT_TRUE(AccessLog::Write(session, AccessAction::kLogout));
  const QByteArrayList lines = m_collector.Lines(5);
  ASSERT_GE(lines.size(), 5);
  EXPECT_EQ(SyslogFrame::RowOf(lines.back())->nr.toInt(), 5) << lines.back().toStdString();
  const QString spool = LogCollector::Process().SpoolPath(session.ClinicId());
  EXPECT_EQ(QFile(spool).size(), 0);
  EXPECT_EQ(QFileInfo(m_spool.path()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
  const AccessLogAudit::Comparison clean = Against(Raw());
  EXPECT_TRUE(clean.findings.isEmpty()) << clean.findings.join(u'\n').toStdString();
  EXPECT_EQ(clean.checked, 5);
}

LUMETRA_ON_EVERY_ENGINE(CollectedLog);

// On a clinic server only: an examination stored without the program (by psql,
// as the database's owner) is logged by the server and reaches no workstation;
// against the copy it is named as such, not as a row put in.
class ServerCollectedLog : public CollectedLog {};

TEST_P(ServerCollectedLog, ARowOfAChangeWithoutTheProgramIsNamedApartNotAsTampering) {
  Morning(6);
  Sql(u"INSERT INTO klinor.perimetriInfo (PASIENTNR1, lagret, lopenummer, TestIdfEye) "
      u"VALUES (42, now(), nextval('klinor.perimetriPas'), 83)"_s);
  Morning(7);
  const int rows = LogRows();
  ASSERT_EQ(m_collector.Lines(rows - 1).size(), rows - 1);
  const AccessLogAudit::Comparison found = Against(Raw());
  EXPECT_TRUE(found.findings.isEmpty()) << found.findings.join(u'\n').toStdString();
  ASSERT_EQ(found.outside.size(), 1);
  EXPECT_TRUE(found.outside[0].startsWith(u"rad 5: lagret av undersøkelse"_s)) << found.outside[0].toStdString();
  EXPECT_EQ(found.checked, rows - 1);
}

INSTANTIATE_TEST_SUITE_P(Server, ServerCollectedLog, ::testing::Values(TestEngine::kPostgres), EngineName);

// A collector that speaks TLS: the rows go over it to a collector whose
// certificate the profile's CA signed, never to one another CA signed.
TEST(CollectedLogTls, RowsGoOverTlsToTheCollectorTheCaVouchesFor) {
  RsyslogCollector collector(true);
  ASSERT_EQ(collector.Start(), QString());
  QTemporaryDir spool, clinic;
  LogCollector::Process().SetSpoolFolder(spool.path());
  const QString profile = clinic.filePath(u"XYZXYZ.INI"_s);
  ASSERT_TRUE(ProfileFile::WriteStrings(profile, u"LOGG"_s,
                                        {{u"Host"_s, u"127.0.0.1"_s}, {u"Port"_s, QString::number(collector.Port())},
                                         {u"CaFile"_s, collector.CaFile()}, {u"Retry"_s, u"0"_s}}));
  LogCollector::Process().UseProfile(profile);
  const AccessLogAudit::Row row{1, u"2027-01-03 19:04:49.123"_s, u"LEGE"_s, 7, u"rom2"_s, u"innlogging"_s,
                                QVariant(), QVariant(), QVariant(), u"ab12"_s};
  const QString path = LogCollector::Process().SpoolPath(u"tls"_s);
  QDir().mkpath(spool.path());
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SyslogFrame::Framed(SyslogFrame::Message(row, 1)));
  }
  EXPECT_TRUE(LogCollector::Process().Send(u"tls"_s));
  const QByteArrayList lines = collector.Lines(1);
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(SyslogFrame::RowOf(lines[0])->handling.toString(), u"innlogging"_s);

  // A CA that did not sign the collector's certificate: nothing goes, it waits.
  RsyslogCollector other(true);
  ASSERT_EQ(other.Start(), QString());
  ASSERT_TRUE(ProfileFile::WriteString(profile, u"LOGG"_s, u"CaFile"_s, other.CaFile()));
  LogCollector::Process().UseProfile(profile);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SyslogFrame::Framed(SyslogFrame::Message(row, 2)));
  }
  {
    ScriptedResponder responder;
    EXPECT_FALSE(LogCollector::Process().Send(u"tls"_s));
    EXPECT_EQ(responder.Notices().size(), 1);
  }
  EXPECT_GT(QFile(path).size(), 0);
  EXPECT_EQ(collector.Lines().size(), 1);
  LogCollector::Process().Use({});
  LogCollector::Process().SetSpoolFolder({});
}
