// The clinic server beside the embedded engine, with the same data and the same
// calls: saving one 24-2 examination (54 points) and one of 400 points, and
// opening a patient with 200 stored 24-2 examinations (the number list, then the
// header and the points of each). The server is a private PostgreSQL cluster on
// this machine, reached over loopback TCP, with fsync on as a clinic runs it; the
// embedded file uses the program's own settings.
#include "db/accesslog.h"
#include "db/klinorschema.h"
#include "db/klinorserverschema.h"
#include "db/orasession.h"
#include "demo/demofield.h"
#include "exam/examinationrecord.h"
#include "exam/perimetripersistence.h"
#include "platform/system/messagepresenter.h"
#include "platform/system/messageseam.h"
#include "tests/db/pgtestcluster.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

using namespace Qt::StringLiterals;

namespace {

constexpr std::int32_t kPatient = 77;
constexpr int kStored = 200;

class QuietPresenter final : public MessagePresenter {
 public:
  MsgAnswer Present(const Message& m) override {
    std::fprintf(stderr, "%s\n", qUtf8Printable(m.text));
    return CautiousAnswer(m.buttons);
  }
};
QuietPresenter g_presenter;

[[noreturn]] void Fail(const QString& what) {
  std::fprintf(stderr, "%s\n", qUtf8Printable(what));
  std::abort();
}

// A clinic on one engine with the user BENCH logged in.
struct Clinic {
  QTemporaryDir dir;
  QString database;
  OraSession session;

  explicit Clinic(bool server) {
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
             KlinorServerSchema::AddUser(db, u"BENCH"_s, 1, u"bench passord"_s, error);
        db.close();
      }
      QSqlDatabase::removeDatabase(name);
      if (!ok) Fail(error);
      connectId = cluster.ConnectId(database);
    }
    const OraLoginResult login = OraLogin(session, connectId, u"BENCH"_s, u"bench passord"_s);
    if (login.kind != OraLoginResult::kOpen) Fail(u"login failed "_s + login.setupMessage);
  }
  ~Clinic() {
    OraLogoff(session);
    if (!database.isEmpty()) PgTestCluster::Shared().DropDatabase(database);
  }
};

ExaminationRecord Exam(int k, int points) {
  static std::mt19937 rng(1955);
  ExaminationRecord r = DemoField::Make(kPatient, QDate(1950, 3, 1), k % 2 ? 'D' : 'S',
                                        QDateTime(QDate(2000, 1, 1), QTime(9, 0)).addDays(k), 0.5, k, rng);
  r.PtNrMax = static_cast<std::int16_t>(points);
  return r;
}

Clinic& ClinicOf(bool server) {
  static std::unique_ptr<Clinic> clinics[2];
  std::unique_ptr<Clinic>& c = clinics[server ? 1 : 0];
  if (!c) {
    c = std::make_unique<Clinic>(server);
    for (int k = 0; k < kStored; ++k) {
      std::int32_t number = 0;
      if (!SavePerimetri(c->session, kPatient, Exam(k, 54), &number)) Fail(u"setup save failed"_s);
    }
  }
  return *c;
}

void Save(benchmark::State& state, bool server) {
  Clinic& clinic = ClinicOf(server);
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

void Open(benchmark::State& state, bool server) {
  Clinic& clinic = ClinicOf(server);
  for (auto _ : state) {
    // The access log's row comes first, as the program writes it before reading.
    if (!AccessLog::Write(clinic.session, AccessAction::kPatientOpened, kPatient)) Fail(u"no log row"_s);
    std::int32_t numbers[1000];
    const int n = ReadPerimetriIndexes(clinic.session, kPatient, numbers, 1000);
    if (n != kStored) Fail(u"wrong number of examinations"_s);
    for (int i = 0; i < n; ++i) {
      ExaminationRecord r{};
      ReadPerimetriInfo(clinic.session, numbers[i], &r);
      ReadPerimetriData(clinic.session, numbers[i], &r);
      benchmark::DoNotOptimize(r);
    }
  }
}

void BM_SaveSqlite(benchmark::State& state) { Save(state, false); }
void BM_SavePostgres(benchmark::State& state) { Save(state, true); }
void BM_OpenSqlite200(benchmark::State& state) { Open(state, false); }
void BM_OpenPostgres200(benchmark::State& state) { Open(state, true); }

BENCHMARK(BM_SaveSqlite)->Arg(54)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePostgres)->Arg(54)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSqlite200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPostgres200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("LUMETRA_PG_DURABLE", "1");
  QCoreApplication app(argc, argv);
  SetMessagePresenter(&g_presenter);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
