#include "db/klinorschema.h"
#include "db/orasession.h"
#include "platform/database/dberrorhandle.h"
#include "platform/database/dbserver.h"
#include "exam/examinationrecord.h"
#include "exam/perimetripersistence.h"
#include "tests/db/dbfixture.h"
#include "tests/exam/examfixture.h"
#include "tests/platform/scriptedresponder.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QtEndian>

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Each save of one test its own minute: one examination is stored once.
ExaminationRecord PointsExam(int points, int minute = 0) {
  ExaminationRecord r = MakeExam({'D', 2024, 5, 6, 10, minute});
  r.PtNrMax = static_cast<std::int16_t>(points);
  for (int i = 0; i < points; ++i) {
    r.PointValues[i].PointBasedB1 = static_cast<std::int16_t>(i % 35);
    r.PointValues[i].PointBaseNorm = 30.0f - 0.01f * static_cast<float>(i);
  }
  return r;
}

std::uint32_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

float FromBits(std::uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

}  // namespace

class PersistenceFaults : public DbFixture {
 protected:
  void SetUp() override {
    DbFixture::SetUp();
    Login(session);
  }
  int Rows(std::int32_t number) {
    return Scalar(u"SELECT count(*) FROM klinor.perimetriData WHERE lopenummer = ?"_s, {number}).toInt();
  }
  OraSession session;
};

TEST_F(PersistenceFaults, NanAndNegativeZeroSurviveBitForBit) {
  ExaminationRecord r = PointsExam(6);
  const std::uint32_t values[] = {0x7fc00001u /* NaN with a payload */, 0x80000000u /* -0.0 */,
                                  0xffc00000u /* negative NaN */, 0x00000000u, 0x7f800000u /* +inf */,
                                  0x00000001u /* smallest subnormal */};
  for (int i = 0; i < 6; ++i) r.PointValues[i].PointBaseNorm = FromBits(values[i]);
  r.TMBackgrdIntensity = FromBits(0x7fc12345u);
  r.TestIdfPatientenAge = -0.0f;
  std::int32_t number = 0;
  ASSERT_TRUE(SavePerimetri(session, 42, r, &number));
  ExaminationRecord back{};
  ASSERT_TRUE(ReadPerimetriWhole(session, number, &back));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Bits(back.PointValues[i].PointBaseNorm), values[i]) << "point " << i;
  EXPECT_EQ(Bits(back.TMBackgrdIntensity), 0x7fc12345u);
  EXPECT_EQ(Bits(back.TestIdfPatientenAge), 0x80000000u);
  // Ordinary values stay plain numbers in the table.
  EXPECT_EQ(Scalar(u"SELECT typeof(PointBaseNorm) FROM klinor.perimetriData WHERE lopenummer = ? AND indexno = 3"_s,
                   {number}).toString(), u"real"_s);
}

// The commits of the session's own connection, counted by the library's commit hook.
class CommitCounter {
 public:
  explicit CommitCounter(const QString& prefix) {
    for (const QString& name : QSqlDatabase::connectionNames()) {
      const QVariant handle = name.startsWith(prefix) ? QSqlDatabase::database(name, false).driver()->handle()
                                                      : QVariant();
      if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        m_connection = *static_cast<sqlite3* const*>(handle.constData());
    }
    if (m_connection) sqlite3_commit_hook(m_connection, &CommitCounter::Count, this);
  }
  ~CommitCounter() {
    if (m_connection) sqlite3_commit_hook(m_connection, nullptr, nullptr);
  }
  bool Hooked() const { return m_connection != nullptr; }
  int commits = 0;

 private:
  static int Count(void* self) {
    ++static_cast<CommitCounter*>(self)->commits;
    return 0;
  }
  sqlite3* m_connection = nullptr;
};

// A save commits once: its number is drawn inside its transaction. A save that
// fails after the draw keeps the number drawn (one commit of the draw alone), so
// the next save draws a new one; a draw that fails leaves no transaction open.
TEST_F(PersistenceFaults, ASaveCommitsOnceAndAFailedSaveStillUsesUpItsNumber) {
  CommitCounter counter(u"lumetra-sqlite-"_s);
  ASSERT_TRUE(counter.Hooked());
  std::int32_t first = 0;
  ASSERT_TRUE(SavePerimetri(session, 42, PointsExam(54), &first));
  EXPECT_EQ(counter.commits, 1);
  EXPECT_EQ(Rows(first), 54);

  const QString refusal = RefuseInserts(u"perimetriData"_s, u"NEW.indexno = 7"_s, u"point 7 refused"_s);
  std::int32_t failed = 0;
  {
    ScriptedResponder responder;
    responder.Expect(refusal);
    EXPECT_FALSE(SavePerimetri(session, 42, PointsExam(54, 1), &failed));
    EXPECT_EQ(responder.Messages().size(), 1u);
  }
  EXPECT_EQ(failed, first + 1);
  EXPECT_EQ(counter.commits, 2);
  EXPECT_EQ(Rows(failed), 0);
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriInfo WHERE lopenummer = ?"_s, {failed}).toInt(), 0);
  EXPECT_EQ(Scalar(u"SELECT verdi FROM klinor.sekvens WHERE navn = 'perimetriPas'"_s).toInt(), failed);

  std::int32_t next = 0;
  ASSERT_TRUE(SavePerimetri(session, 42, PointsExam(5, 2), &next));
  EXPECT_EQ(next, failed + 1);
  EXPECT_EQ(counter.commits, 3);

  // The sequence's row gone: the draw fails, reports, and holds no lock after.
  Sql(u"DELETE FROM klinor.sekvens"_s);
  {
    ScriptedResponder responder;
    responder.Expect({});
    std::int32_t none = -1;
    EXPECT_FALSE(SavePerimetri(session, 42, PointsExam(5, 3), &none));
    EXPECT_EQ(none, -1);
    EXPECT_EQ(responder.Messages().size(), 1u);
  }
  Sql(u"INSERT INTO klinor.sekvens VALUES ('perimetriPas', ?)"_s, {next});
  EXPECT_EQ(Scalar(u"SELECT verdi FROM klinor.sekvens"_s).toInt(), next);
  ASSERT_TRUE(SavePerimetri(session, 42, PointsExam(5, 3), &next));
  EXPECT_EQ(counter.commits, 4);
}

TEST_F(PersistenceFaults, ASaveIntoADeletedOrReplacedFileIsRefused) {
  // Deleted: the session would write on into a file nobody can open again.
  for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(m_path + QString::fromLatin1(suffix));
  // Replaced: another clinic file now stands under the name the session logged in to.
  const QString other = m_dir.filePath(u"other.db"_s);
  QString error;
  ASSERT_TRUE(KlinorSchema::Create(other, error)) << error.toStdString();
  OraSession replaced;
  {
    const QString name = u"faults-other"_s;
    ASSERT_TRUE(KlinorSchema::Open(name, other, error));
    {
      QSqlDatabase db = QSqlDatabase::database(name, false);
      ASSERT_TRUE(KlinorSchema::AddUser(db, u"lege"_s, kUserNumber, QString::fromUtf8(Password()), error));
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
  }
  ASSERT_EQ(OraLogin(replaced, u"sqlite:"_s + other, u"LEGE"_s, QString::fromUtf8(Password())).kind,
            OraLoginResult::kOpen);
  const QString spare = m_dir.filePath(u"spare.db"_s);
  ASSERT_TRUE(KlinorSchema::Create(spare, error));
  ASSERT_TRUE(QFile::remove(other));
  ASSERT_TRUE(QFile::rename(spare, other));

  for (OraSession* s : {&session, &replaced}) {
    ScriptedResponder responder;
    responder.Expect({});
    std::int32_t number = 0;
    EXPECT_FALSE(SavePerimetri(*s, 42, PointsExam(3), &number));
    ASSERT_EQ(responder.Messages().size(), 1u);
    EXPECT_TRUE(responder.Texts()[0].contains(u"was deleted or replaced after login"_s))
        << responder.Texts()[0].toStdString();
    EXPECT_TRUE(OraDatabaseUnavailable(*s));
  }
}

TEST_F(PersistenceFaults, ARowTheDatabaseCannotDeliverMakesTheReadIncomplete) {
  std::int32_t number = 0;
  ASSERT_TRUE(SavePerimetri(session, 42, PointsExam(54), &number));
  Sql(u"UPDATE klinor.perimetriData SET PointBasedB1 = 'x' WHERE lopenummer = ? AND indexno = 20"_s, {number});
  ExaminationRecord r{};
  EXPECT_FALSE(ReadPerimetriWhole(session, number, &r));
  ExaminationRecord missing{};
  Sql(u"UPDATE klinor.perimetriData SET PointBasedB1 = 1 WHERE lopenummer = ? AND indexno = 20"_s, {number});
  Sql(u"DELETE FROM klinor.perimetriData WHERE lopenummer = ? AND indexno = 53"_s, {number});  // a point row gone
  EXPECT_FALSE(ReadPerimetriWhole(session, number, &missing));
  EXPECT_FALSE(ReadPerimetriWhole(session, 999999, &missing));  // no header row
}

// An opening reads the point rows of every examination at once into the room
// their headers name; a point row more or less in one of them makes that one
// unreadable and leaves the others whole, whichever side of the others it lies.
TEST_F(PersistenceFaults, APointRowMoreOrLessSpoilsOnlyItsOwnExaminationInASeries) {
  for (const char* change : {"more", "less"}) {
    SCOPED_TRACE(change);
    const int patient = change[0] == 'm' ? 50 : 51;
    std::int32_t numbers[3] = {};
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(SavePerimetri(session, patient, PointsExam(54, 10 * patient + k), &numbers[k]));
    if (change[0] == 'm')  // more rows than the room the headers name: the last ones are not delivered at once
      for (int index : {100, 101})
        Sql(u"INSERT INTO klinor.perimetriData (lopenummer, indexno, PointBasedB1) VALUES (?, ?, 1)"_s,
            {numbers[0], index});
    else
      Sql(u"DELETE FROM klinor.perimetriData WHERE lopenummer = ? AND indexno = 7"_s, {numbers[0]});
    const PerimetriSeries series = ReadPerimetriSeries(session, patient, 1000);
    ASSERT_EQ(series.unreadable, std::vector<std::int32_t>{numbers[0]});
    ASSERT_EQ(series.items.size(), 2u);
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(series.items[static_cast<std::size_t>(k)].lopenummer, numbers[k + 1]);
      EXPECT_EQ(series.items[static_cast<std::size_t>(k)].record.PointValues[33].PointBasedB1, 33);
      EXPECT_EQ(series.items[static_cast<std::size_t>(k)].record.PointValues[53].PointBaseNorm, 30.0f - 0.01f * 53.0f);
    }
  }
}

TEST_F(PersistenceFaults, ADamagedPageMakesTheReadIncomplete) {
  std::int32_t number = 0;
  ASSERT_TRUE(SavePerimetri(session, 42, PointsExam(400), &number));
  OraLogoff(session);
  int root = 0;
  {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(u"SELECT rootpage FROM klinor.sqlite_master WHERE name = 'perimetriData'"_s) && q.next());
    root = q.value(0).toInt();
    q.finish();
    db.close();  // the last connection: the log goes into the file
  }
  QFile file(m_path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  const QByteArray header = file.read(100);
  const int pageSize = qFromBigEndian<quint16>(header.constData() + 16);
  // Follow the right-most child pointers down to the last leaf: the examination's last rows.
  int page = root;
  for (;;) {
    file.seek(static_cast<qint64>(page - 1) * pageSize);
    const QByteArray bytes = file.read(12);
    ASSERT_EQ(bytes.size(), 12);
    if (bytes[0] != 0x02) break;  // not an interior index page: the leaf
    page = static_cast<int>(qFromBigEndian<quint32>(bytes.constData() + 8));
  }
  ASSERT_NE(page, root) << "the rows fit one page: nothing partial to read";
  file.seek(static_cast<qint64>(page - 1) * pageSize);
  file.write(QByteArray(pageSize, '\xA5'));
  file.close();

  OraSession s;
  Login(s);
  ExaminationRecord r{};
  EXPECT_FALSE(ReadPerimetriWhole(s, number, &r));
  DbErrorRecord error;
  ASSERT_TRUE(s.m_error->Get(1, error));
  EXPECT_TRUE(error.unavailable) << error.text.toStdString();
}

// A database that takes no writes is told as unavailable on every engine, so a
// save over several examinations stops after one message.
class UnavailableDatabase : public EngineFixture {};  // and the float forms of every engine

// Every engine keeps -0.0 and a NaN; the embedded one also keeps a NaN's sign
// and payload (PersistenceFaults.NanAndNegativeZeroSurviveBitForBit).
TEST_P(UnavailableDatabase, NegativeZeroAndNanSurviveOnEveryEngine) {
  OraSession session;
  Login(session);
  ExaminationRecord r = PointsExam(3);
  const std::uint32_t values[] = {0x7fc00000u, 0x80000000u, 0x3f800000u};
  for (int i = 0; i < 3; ++i) r.PointValues[i].PointBaseNorm = FromBits(values[i]);
  std::int32_t number = 0;
  ASSERT_TRUE(SavePerimetri(session, 42, r, &number));
  ExaminationRecord back{};
  ASSERT_TRUE(ReadPerimetriWhole(session, number, &back));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Bits(back.PointValues[i].PointBaseNorm), values[i]) << "point " << i;
}

TEST_P(UnavailableDatabase, AReadOnlyDatabaseRefusesTheSaveAsUnavailable) {
  OraSession session;
  Login(session);
  QSqlQuery q(session.m_server->Engine()->Database());
  ASSERT_TRUE(q.exec(Engine() == TestEngine::kSqlite ? u"PRAGMA query_only = ON"_s
                                                      : u"SET default_transaction_read_only = on"_s));
  ScriptedResponder responder;
  responder.Expect({});
  std::int32_t number = 0;
  EXPECT_FALSE(SavePerimetri(session, 42, PointsExam(3), &number));
  EXPECT_TRUE(OraDatabaseUnavailable(session)) << responder.Texts().join(u' ').toStdString();
  EXPECT_EQ(Scalar(u"SELECT count(*) FROM klinor.perimetriInfo"_s).toInt(), 0);
}

LUMETRA_ON_EVERY_ENGINE(UnavailableDatabase);
