// The clinic server beside the embedded engine, with the same data and the same
// calls: saving one 24-2 examination (54 points) and one of 400 points, and
// opening a patient with 200 stored 24-2 examinations, each beside a libpq floor
// on the same server (BM_X and BM_XFloor). The server is a private PostgreSQL cluster on
// this machine, reached over loopback TCP, with fsync on as a clinic runs it; the
// embedded file uses the program's own settings.
#include "db/accesslog.h"
#include "db/klinorschema.h"
#include "db/klinorserverschema.h"
#include "db/orasession.h"
#include "demo/demofield.h"
#include "exam/examinationrecord.h"
#include "exam/perimetrifields.h"
#include "exam/perimetripersistence.h"
#include "platform/database/pgsettings.h"
#include "platform/system/messagepresenter.h"
#include "platform/system/messageseam.h"
#include "tests/db/pgtestcluster.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Patient 77 holds the stored series that is opened; the saving benchmarks write to 78 and the
// floor to 79, so the series keeps its length.
constexpr std::int32_t kPatient = 77;
constexpr int kStored = 200;

// Messages go to stderr and are answered at once, so no benchmark stops to wait for a user.
class QuietPresenter final : public MessagePresenter {
 public:
  MsgAnswer Present(const Message& m) override {
    std::fprintf(stderr, "%s\n", qUtf8Printable(m.text));
    return CautiousAnswer(m.buttons);
  }
};
QuietPresenter g_presenter;

// Ends the whole process, so a failed call can't pass as a fast one. abort runs no destructors, so
// ~Clinic is not reached from here.
[[noreturn]] void Fail(const QString& what) {
  std::fprintf(stderr, "%s\n", qUtf8Printable(what));
  std::abort();
}

const QStringList kWithoutTheLog = {
    u"DROP TRIGGER perimetriInfo_logg ON klinor.perimetriInfo"_s,
    u"DROP TRIGGER perimetriInfo_punkter ON klinor.perimetriInfo"_s,
    u"DROP TRIGGER perimetriInfo_nokkel ON klinor.perimetriInfo"_s,
    u"DROP TRIGGER perimetriData_hode ON klinor.perimetriData"_s,
    u"DROP TRIGGER perimetriData_hode_endret ON klinor.perimetriData"_s,
    u"DROP TRIGGER perimetriData_vakt ON klinor.perimetriData"_s,
    u"ALTER TABLE klinor.perimetriInfo DROP COLUMN lagret_i CASCADE"_s,
    u"ALTER TABLE klinor.perimetriData DROP COLUMN lagret_i CASCADE"_s,
    u"CREATE RULE tilgangslogg_ingen AS ON INSERT TO klinor.tilgangslogg DO INSTEAD NOTHING"_s,
};

// Roles are the server's, not one database's: each clinic has its own.
QString User(bool unlogged) { return unlogged ? u"BENCH_UTEN_LOGG"_s : u"BENCH"_s; }

// A clinic on one engine with the user BENCH logged in.
struct Clinic {
  QTemporaryDir dir;
  // Stays empty for the embedded engine; the destructor uses that to tell whether there is a
  // server database to drop.
  QString database;
  OraSession session;

  // unlogged: a clinic server database without the access log's machinery, to
  // tell what the log adds to a save: no chain, no guards on the examinations,
  // and the log's inserts kept nowhere.
  explicit Clinic(bool server, bool unlogged = false) {
    QString error, connectId;
    if (!server) {
      const QString path = dir.filePath(u"bench.db"_s);
      const QString name = u"bench-setup"_s;
      bool ok = KlinorSchema::Create(path, error) && KlinorSchema::Open(name, path, error);
      if (ok) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        ok = KlinorSchema::AddUser(db, u"BENCH"_s, 1, u"bench passord"_s, error);
        db.close();
      }
      QSqlDatabase::removeDatabase(name);
      if (!ok) Fail(error);
      connectId = u"sqlite:"_s + path;
    } else {
      PgTestCluster& cluster = PgTestCluster::Shared();
      if (!cluster.Error().isEmpty()) Fail(cluster.Error());
      if (!cluster.CreateDatabase(database, error)) Fail(error);
      const QString name = u"bench-setup-server"_s;
      bool ok = cluster.OpenAdmin(name, database, error);
      if (ok) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        ok = KlinorServerSchema::Create(db, error) &&
             KlinorServerSchema::AddUser(db, User(unlogged), 1, u"bench passord"_s, error);
        for (const QString& sql : unlogged ? kWithoutTheLog : QStringList()) {
          QSqlQuery q(db);
          if (ok && !q.exec(sql)) {
            error = q.lastError().text();
            ok = false;
          }
        }
        db.close();
      }
      QSqlDatabase::removeDatabase(name);
      if (!ok) Fail(error);
      connectId = cluster.ConnectId(database);
    }
    const OraLoginResult login = OraLogin(session, connectId, User(unlogged), u"bench passord"_s);
    if (login.kind != OraLoginResult::kOpen) Fail(u"login failed "_s + login.setupMessage);
  }
  ~Clinic() {
    OraLogoff(session);
    if (!database.isEmpty()) PgTestCluster::Shared().DropDatabase(database);
  }
};

// The generator is static with a fixed seed, so the values depend on how many calls came before.
// The eye and date follow k: k = 1 gives 'D' on 2 January 2000, k = 2 gives 'S' on 3 January.
ExaminationRecord Exam(int k, int points) {
  static std::mt19937 rng(1955);
  ExaminationRecord r = DemoField::Make(kPatient, QDate(1950, 3, 1), k % 2 ? 'D' : 'S',
                                        QDateTime(QDate(2000, 1, 1), QTime(9, 0)).addDays(k), 0.5, k, rng);
  // Overrides the count from the generated record, so the caller decides how many points are
  // saved.
  r.PtNrMax = static_cast<std::int16_t>(points);
  return r;
}

// The embedded clinic, the server's and the server's without the log; let go
// before the application ends.
std::unique_ptr<Clinic> g_clinics[3];

Clinic& ClinicOf(bool server) {
  std::unique_ptr<Clinic>& c = g_clinics[server ? 1 : 0];
  if (!c) {
    c = std::make_unique<Clinic>(server);
    for (int k = 0; k < kStored; ++k) {
      std::int32_t number = 0;
      if (!SavePerimetri(c->session, kPatient, Exam(k, 54), &number)) Fail(u"setup save failed"_s);
    }
  }
  return *c;
}

Clinic& UnloggedClinic() {
  if (!g_clinics[2]) g_clinics[2] = std::make_unique<Clinic>(true, true);
  return *g_clinics[2];
}

void Save(benchmark::State& state, bool server, bool logged = true) {
  Clinic& clinic = logged ? ClinicOf(server) : UnloggedClinic();
  ExaminationRecord r = Exam(1, static_cast<int>(state.range(0)));
  static int saved = 0;  // each save a new test moment: the same one would be found stored
  for (auto _ : state) {
    std::int32_t number = 0;
    ++saved;
    r.TestIdfTestDateYear = static_cast<std::int16_t>(2100 + saved / 86400);
    r.TestIdfTestTimeHour = static_cast<std::int16_t>(saved / 3600 % 24);
    r.TestIdfTestTimeMinute = static_cast<std::int16_t>(saved / 60 % 60);
    r.TestIdfTestTimeSecond = static_cast<std::int16_t>(saved % 60);
    // Another patient, so the open benchmark's patient keeps its 200.
    if (!SavePerimetri(clinic.session, kPatient + 1, r, &number)) Fail(u"save failed"_s);
    benchmark::DoNotOptimize(number);
  }
}

// The server's statistics brought up to date after the saves before, as its
// autovacuum does within a minute: an opening measured meanwhile would time
// whichever plan the stale statistics gave, on both paths alike.
void Analyze(const Clinic& clinic) {
  const QString name = u"bench-analyze"_s;
  QString error;
  if (!PgTestCluster::Shared().OpenAdmin(name, clinic.database, error)) Fail(error);
  {
    QSqlDatabase db = QSqlDatabase::database(name, false);
    QSqlQuery q(db);
    if (!q.exec(u"ANALYZE"_s)) Fail(q.lastError().text());
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

void Open(benchmark::State& state, bool server, bool logged = true) {
  Clinic& clinic = ClinicOf(server);
  if (server) Analyze(clinic);
  for (auto _ : state) {
    // The access log's row comes first, as the program writes it before reading;
    // without it, the same reads tell what the row costs.
    if (logged && !AccessLog::Write(clinic.session, AccessAction::kPatientOpened, kPatient)) Fail(u"no log row"_s);
    const PerimetriSeries series = ReadPerimetriSeries(clinic.session, kPatient, 1000);
    if (series.items.size() != static_cast<std::size_t>(kStored)) Fail(u"wrong number of examinations"_s);
    benchmark::DoNotOptimize(series);
  }
}

// --- The libpq floor: the same rows on the same server and database as the
// clinician, with the session settings of the program's connection and each
// statement prepared once: each save one statement (the header, its points and
// the access log's row, one transaction, one round trip), each open the log's
// row committed first and then two reads, values parsed into the same records.

// The floor's own connection to the server clinic's database as BENCH, set as
// the program sets its sessions (the bounds and a plan for each run's values).
PGconn* FloorConnection() {
  static PGconn* conn = [] {
    Clinic& clinic = ClinicOf(true);
    const QByteArray port = QByteArray::number(PgTestCluster::Shared().Port());
    const QByteArray database = clinic.database.toUtf8();
    const PgSettings settings;
    // The workstation the database's own log rows name, as the program's session names it.
    const QString workstation = AccessLog::Workstation();
    const bool named = QRegularExpression(u"^[A-Za-z0-9._-]{1,63}$"_s).match(workstation).hasMatch();
    const QByteArray options = QByteArrayLiteral("-c statement_timeout=") +
                               QByteArray::number(settings.StatementSeconds()) +
                               QByteArrayLiteral("s -c lock_timeout=") + QByteArray::number(settings.LockSeconds()) +
                               QByteArrayLiteral("s -c plan_cache_mode=force_custom_plan") +
                               (named ? " -c lumetra.arbeidsstasjon=" + workstation.toUtf8() : QByteArray());
    const char* keywords[] = {"host", "port", "dbname", "user", "password", "application_name", "options", nullptr};
    const char* values[] = {"127.0.0.1",     port.constData(), database.constData(), "BENCH", "bench passord",
                            "lumetra",       options.constData(), nullptr};
    PGconn* c = PQconnectdbParams(keywords, values, 0);
    if (PQstatus(c) != CONNECTION_OK) Fail(QString::fromUtf8(PQerrorMessage(c)));
    return c;
  }();
  return conn;
}

// Prepares sql once on the floor's connection under name.
void FloorPrepare(PGconn* conn, const char* name, const QByteArray& sql, int parameters) {
  PGresult* res = PQprepare(conn, name, sql.constData(), parameters, nullptr);
  if (PQresultStatus(res) != PGRES_COMMAND_OK) Fail(QString::fromUtf8(PQresultErrorMessage(res)));
  PQclear(res);
}

// The access log's row as the program writes it, its user, workstation, action,
// patient and examination the statement's parameters.
const char kFloorLogColumns[] = "(brukernavn, bruker_no, arbeidsstasjon, handling, pasientnr1, lopenummer, detalj)";

// The header's columns and their values as texts, the point columns as arrays.
QByteArray FloorSaveSql() {
  QStringList columns = {u"PASIENTNR1"_s, u"lagret"_s, u"lopenummer"_s}, values = {u"$1"_s, u"now()"_s,
                                                                             u"nextval('klinor.perimetriPas')"_s};
  int n = 1;
  for (const PerimetriField& f : kPerimetriFields) {
    columns << QString::fromLatin1(f.name);
    values << u"$%1"_s.arg(++n);
  }
  QStringList arrays;
  for (const char* type : {"integer", "smallint", "smallint", "smallint", "smallint", "smallint", "smallint",
                           "smallint", "smallint", "real"})
    arrays << u"cast($%1 as %2[])"_s.arg(++n).arg(QString::fromLatin1(type));
  // The access log's row of the store is the server's own (its trigger at the commit), as for the program.
  return (u"with h as (insert into klinor.perimetriInfo ("_s + columns.join(u", "_s) + u") values ("_s +
          values.join(u", "_s) + u") returning lopenummer) insert into klinor.perimetriData select h.lopenummer, u.* "
          u"from h, unnest("_s + arrays.join(u", "_s) + u") u"_s)
      .toUtf8();
}

QByteArray FloatText(float v) {
  if (std::isnan(v)) return "NaN";
  if (v == 0 && std::signbit(v)) return "-0";
  return QByteArray::number(static_cast<double>(v), 'g', 9);
}

void SaveFloor(benchmark::State& state) {
  PGconn* conn = FloorConnection();
  ExaminationRecord r = Exam(1, static_cast<int>(state.range(0)));
  static int saved = 0;
  static const bool prepared = [conn] {
    FloorPrepare(conn, "floor_save", FloorSaveSql(), 0);
    return true;
  }();
  (void)prepared;
  const int points = static_cast<int>(state.range(0));
  std::vector<QByteArray> texts;
  std::vector<const char*> values;
  std::vector<int> lengths, formats;
  for (auto _ : state) {
    ++saved;
    r.TestIdfTestDateYear = static_cast<std::int16_t>(4100 + saved / 86400);
    r.TestIdfTestTimeHour = static_cast<std::int16_t>(saved / 3600 % 24);
    r.TestIdfTestTimeMinute = static_cast<std::int16_t>(saved / 60 % 60);
    r.TestIdfTestTimeSecond = static_cast<std::int16_t>(saved % 60);
    texts.clear();
    formats.clear();
    texts.push_back(QByteArray::number(kPatient + 2));
    formats.push_back(0);
    const char* bytes = reinterpret_cast<const char*>(&r);
    for (const PerimetriField& f : kPerimetriFields) {
      const char* slot = bytes + f.offset;
      formats.push_back(0);
      switch (f.kind) {
        case PerimetriField::kI32: {
          std::int32_t v;
          std::memcpy(&v, slot, 4);
          texts.push_back(QByteArray::number(v));
          break;
        }
        case PerimetriField::kS16: {
          std::int16_t v;
          std::memcpy(&v, slot, 2);
          texts.push_back(QByteArray::number(v));
          break;
        }
        case PerimetriField::kF32: {
          float v;
          std::memcpy(&v, slot, 4);
          texts.push_back(FloatText(v));
          break;
        }
        case PerimetriField::kText:
          texts.push_back(QByteArray(slot, f.size));
          formats.back() = 1;  // bytea, as it is
          break;
      }
    }
    QByteArray columns[10];
    for (auto& c : columns) c = "{";
    for (int i = 0; i < points; ++i) {
      const PointCoordinate& c = r.PointCoordinates[i];
      const PointValue& v = r.PointValues[i];
      const char* sep = i ? "," : "";
      columns[0] += sep + QByteArray::number(i);
      const std::int16_t shorts[8] = {c.PointCoordinateX, c.PointCoordinateY, v.PointBasedB1, v.PointBasedB2,
                                      v.PointBasedB3,     v.PointBasePres,    v.PointBasePrim, v.PointBaseFluct};
      for (int k = 0; k < 8; ++k) columns[k + 1] += sep + QByteArray::number(shorts[k]);
      columns[9] += sep + FloatText(v.PointBaseNorm);
    }
    for (auto& c : columns) {
      c += '}';
      texts.push_back(c);
      formats.push_back(0);
    }
    values.clear();
    lengths.clear();
    for (const QByteArray& t : texts) {
      values.push_back(t.constData());
      lengths.push_back(static_cast<int>(t.size()));
    }
    PGresult* res = PQexecPrepared(conn, "floor_save", static_cast<int>(values.size()), values.data(), lengths.data(),
                                   formats.data(), 0);
    if (PQresultStatus(res) != PGRES_COMMAND_OK) Fail(QString::fromUtf8(PQresultErrorMessage(res)));
    PQclear(res);
  }
}

void OpenFloor(benchmark::State& state) {
  PGconn* conn = FloorConnection();
  Analyze(ClinicOf(true));
  QStringList columns = {u"PASIENTNR1"_s, u"to_char(lagret, 'DD.MM.YY')"_s, u"lopenummer"_s};
  for (const PerimetriField& f : kPerimetriFields) columns << QString::fromLatin1(f.name);
  const QByteArray headers = (u"select "_s + columns.join(u", "_s) +
                              u" from klinor.perimetriInfo where PASIENTNR1 = $1 order by lopenummer"_s).toUtf8();
  const QByteArray points =
      "select d.* from klinor.perimetriData d where lopenummer in (select lopenummer from klinor.perimetriInfo "
      "where PASIENTNR1 = $1) order by lopenummer, indexno";
  const QByteArray log = QByteArrayLiteral("insert into klinor.tilgangslogg ") + kFloorLogColumns +
                         " values ('BENCH', 1, $1, 'pasient-apnet', $2, null, null)";
  static const bool prepared = [&] {
    FloorPrepare(conn, "floor_headers", headers, 1);
    FloorPrepare(conn, "floor_points", points, 1);
    FloorPrepare(conn, "floor_opened", log, 2);
    return true;
  }();
  (void)prepared;
  const QByteArray patient = QByteArray::number(kPatient);
  const QByteArray workstation = AccessLog::Workstation().toUtf8();
  const char* values[] = {patient.constData()};
  const char* logValues[] = {workstation.constData(), patient.constData()};
  for (auto _ : state) {
    // The access log's row first, committed on its own before anything is read.
    PGresult* l = PQexecPrepared(conn, "floor_opened", 2, logValues, nullptr, nullptr, 0);
    if (PQresultStatus(l) != PGRES_COMMAND_OK) Fail(QString::fromUtf8(PQresultErrorMessage(l)));
    PQclear(l);
    // A new series each opening, as the program hands its caller.
    std::vector<ExaminationItem> items;
    PGresult* h = PQexecPrepared(conn, "floor_headers", 1, values, nullptr, nullptr, 0);
    if (PQresultStatus(h) != PGRES_TUPLES_OK || PQntuples(h) != kStored) Fail(u"floor headers"_s);
    const int n = PQntuples(h);
    items.assign(static_cast<std::size_t>(n), ExaminationItem{});
    std::unordered_map<std::int32_t, std::size_t> index;
    for (int row = 0; row < n; ++row) {
      ExaminationItem& item = items[static_cast<std::size_t>(row)];
      item.lopenummer = std::atoi(PQgetvalue(h, row, 2));
      index.emplace(item.lopenummer, static_cast<std::size_t>(row));
      char* bytes = reinterpret_cast<char*>(&item.record);
      int column = kPerimetriFirstFieldColumn - 1;
      for (const PerimetriField& f : kPerimetriFields) {
        const char* text = PQgetvalue(h, row, column++);
        char* slot = bytes + f.offset;
        switch (f.kind) {
          case PerimetriField::kI32: {
            const std::int32_t v = std::atoi(text);
            std::memcpy(slot, &v, 4);
            break;
          }
          case PerimetriField::kS16: {
            const auto v = static_cast<std::int16_t>(std::atoi(text));
            std::memcpy(slot, &v, 2);
            break;
          }
          case PerimetriField::kF32: {
            const float v = std::strtof(text, nullptr);
            std::memcpy(slot, &v, 4);
            break;
          }
          case PerimetriField::kText: {
            std::size_t length = 0;
            unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
            std::memcpy(slot, raw, std::min<std::size_t>(length, static_cast<std::size_t>(f.size)));
            PQfreemem(raw);
            break;
          }
        }
      }
    }
    PQclear(h);
    PGresult* d = PQexecPrepared(conn, "floor_points", 1, values, nullptr, nullptr, 0);
    if (PQresultStatus(d) != PGRES_TUPLES_OK) Fail(u"floor points"_s);
    for (int row = 0, rows = PQntuples(d); row < rows; ++row) {
      ExaminationRecord& rec = items[index.at(std::atoi(PQgetvalue(d, row, 0)))].record;
      const int slot = std::atoi(PQgetvalue(d, row, 1));
      if (slot < 0 || slot >= ExaminationRecord::kPointSlots) continue;
      auto at = [&](int column) { return static_cast<std::int16_t>(std::atoi(PQgetvalue(d, row, column))); };
      rec.PointCoordinates[slot].PointCoordinateX = at(2);
      rec.PointCoordinates[slot].PointCoordinateY = at(3);
      rec.PointValues[slot].PointBasedB1 = at(4);
      rec.PointValues[slot].PointBasedB2 = at(5);
      rec.PointValues[slot].PointBasedB3 = at(6);
      rec.PointValues[slot].PointBasePres = at(7);
      rec.PointValues[slot].PointBasePrim = at(8);
      rec.PointValues[slot].PointBaseFluct = at(9);
      rec.PointValues[slot].PointBaseNorm = std::strtof(PQgetvalue(d, row, 10), nullptr);
    }
    PQclear(d);
    benchmark::DoNotOptimize(items);
  }
}

void BM_SaveSqlite(benchmark::State& state) { Save(state, false); }
void BM_SavePostgres(benchmark::State& state) { Save(state, true); }
void BM_SavePostgresFloor(benchmark::State& state) { SaveFloor(state); }
void BM_SavePostgresUnlogged(benchmark::State& state) { Save(state, true, false); }
void BM_OpenSqlite200(benchmark::State& state) { Open(state, false); }
void BM_OpenPostgres200(benchmark::State& state) { Open(state, true); }
void BM_OpenPostgres200Floor(benchmark::State& state) { OpenFloor(state); }
void BM_OpenSqlite200Unlogged(benchmark::State& state) { Open(state, false, false); }
void BM_OpenPostgres200Unlogged(benchmark::State& state) { Open(state, true, false); }

// Each program path beside its floor: BM_X and BM_XFloor.
BENCHMARK(BM_SaveSqlite)->Arg(54)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePostgres)->Arg(54)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePostgresFloor)->Arg(54)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSqlite200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPostgres200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPostgres200Floor)->Unit(benchmark::kMillisecond);
// The same opening without its log row, the same save without the log's
// machinery: BM_X beside BM_XUnlogged.
BENCHMARK(BM_SavePostgresUnlogged)->Arg(54)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSqlite200Unlogged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPostgres200Unlogged)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("LUMETRA_PG_DURABLE", "1");
  QCoreApplication app(argc, argv);
  SetMessagePresenter(&g_presenter);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (std::unique_ptr<Clinic>& clinic : g_clinics) clinic.reset();
  return 0;
}
