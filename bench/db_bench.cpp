// Database goals, each beside a raw baseline measured in the same run:
//  - saving one 400-point examination vs one reused prepared insert of the same rows;
//  - opening a patient with 1000 stored examinations vs a raw read of the same rows;
//  - the name search on a register of 1,000,000 patients (query plan printed).
#include "db/oracletexts.h"
#include "db/orasession.h"
#include "db/orastatement.h"
#include "db/sqlitecatalog.h"
#include "exam/examinationrecord.h"
#include "exam/perimetrifields.h"
#include "exam/perimetripersistence.h"
#include "platform/system/messagepresenter.h"
#include "platform/system/messageseam.h"
#include "db/klinorschema.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdio>
#include <memory>
#include <random>

using namespace Qt::StringLiterals;

namespace {

class QuietPresenter final : public MessagePresenter {
 public:
  MsgAnswer Present(const Message& m) override {
    std::fprintf(stderr, "message: %s\n", qUtf8Printable(m.text));
    return CautiousAnswer(m.buttons);
  }
};

ExaminationRecord Record(int points) {
  ExaminationRecord r{};
  r.TestIdfEye = 'D';
  r.TestIdfTestDateYear = 2020;
  r.TestIdfTestDateMonth = 5;
  r.TestIdfTestDateDay = 4;
  r.PtNrMax = static_cast<std::int16_t>(points);
  for (int i = 0; i < points; ++i) {
    r.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(i % 20 - 10);
    r.PointCoordinates[i].PointCoordinateY = static_cast<std::int16_t>(i / 20 - 10);
    r.PointValues[i].PointBasedB1 = static_cast<std::int16_t>(20 + i % 12);
    r.PointValues[i].PointBaseNorm = 30.0f;
  }
  return r;
}

// A clinic database in a temporary folder with a logged-in session and a raw
// connection with the same settings.
struct Clinic {
  QTemporaryDir dir;
  QString path;
  OraSession session;
  QString raw;

  Clinic() {
    static int serial = 0;
    raw = u"bench-raw-%1"_s.arg(++serial);
    path = dir.filePath(u"bench.db"_s);
    QString error;
    if (!KlinorSchema::Create(path, error) || !KlinorSchema::Open(raw, path, error)) {
      std::fprintf(stderr, "%s\n", qUtf8Printable(error));
      std::abort();
    }
    QSqlDatabase db = QSqlDatabase::database(raw, false);
    KlinorSchema::AddUser(db, u"BENCH"_s, 1, u"bench"_s, error);
    if (OraLogin(session, u"sqlite:"_s + path, u"BENCH"_s, u"bench"_s).kind != OraLoginResult::kOpen) std::abort();
  }
  ~Clinic() {
    QSqlDatabase::database(raw, false).close();
    QSqlDatabase::removeDatabase(raw);
  }
  QSqlDatabase Raw() const { return QSqlDatabase::database(raw, false); }
};

void BM_SavePerimetri400(benchmark::State& state) {
  Clinic clinic;
  const ExaminationRecord r = Record(400);
  for (auto _ : state) {
    std::int32_t number = 0;
    if (!SavePerimetri(clinic.session, 42, r, &number)) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SavePerimetri400)->Unit(benchmark::kMillisecond);

// The same rows through one prepared insert reused for every point, and a
// header insert, in one transaction.
void BM_RawSave400(benchmark::State& state) {
  Clinic clinic;
  const ExaminationRecord r = Record(400);
  QSqlDatabase db = clinic.Raw();
  QStringList marks;
  for (std::size_t i = 0; i < kPerimetriFields.size() + 3; ++i) marks << u"?"_s;
  QSqlQuery header(db), point(db);
  header.prepare(u"INSERT INTO klinor.perimetriInfo VALUES ("_s + marks.join(u',') + u')');
  point.prepare(u"INSERT INTO klinor.perimetriData VALUES (?,?,?,?,?,?,?,?,?,?,?)"_s);
  int number = 1;
  for (auto _ : state) {
    db.transaction();
    header.addBindValue(42);
    header.addBindValue(u"2026-12-18 10:00:00"_s);
    header.addBindValue(number);
    for (std::size_t i = 0; i < kPerimetriFields.size(); ++i) header.addBindValue(0);
    header.exec();
    for (int i = 0; i < 400; ++i) {
      const PointValue& v = r.PointValues[i];
      point.addBindValue(number);
      point.addBindValue(i);
      point.addBindValue(int(std::int16_t(r.PointCoordinates[i].PointCoordinateX)));
      point.addBindValue(int(std::int16_t(r.PointCoordinates[i].PointCoordinateY)));
      for (const S16Slot* s : {&v.PointBasedB1, &v.PointBasedB2, &v.PointBasedB3, &v.PointBasePres,
                               &v.PointBasePrim, &v.PointBaseFluct})
        point.addBindValue(int(std::int16_t(*s)));
      point.addBindValue(double(v.PointBaseNorm));
      if (!point.exec()) state.SkipWithError("raw insert failed");
    }
    db.commit();
    ++number;
  }
}
BENCHMARK(BM_RawSave400)->Unit(benchmark::kMillisecond);

// A patient with 1000 stored examinations of 54 points (a 24-2 grid).
Clinic& PatientWith1000() {
  static std::unique_ptr<Clinic> clinic = [] {
    auto c = std::make_unique<Clinic>();
    const ExaminationRecord r = Record(54);
    for (int i = 0; i < 1000; ++i) {
      std::int32_t number = 0;
      SavePerimetri(c->session, 77, r, &number);
    }
    return c;
  }();
  return *clinic;
}

void BM_OpenPatient1000(benchmark::State& state) {
  Clinic& clinic = PatientWith1000();
  std::vector<std::int32_t> numbers(1000);
  for (auto _ : state) {
    const int n = ReadPerimetriIndexes(clinic.session, 77, numbers.data(), 1000);
    for (int i = 0; i < n; ++i) {
      ExaminationRecord r{};
      ReadPerimetriInfo(clinic.session, numbers[static_cast<std::size_t>(i)], &r);
      ReadPerimetriData(clinic.session, numbers[static_cast<std::size_t>(i)], &r);
      benchmark::DoNotOptimize(r);
    }
    if (n != 1000) state.SkipWithError("not all examinations listed");
  }
}
BENCHMARK(BM_OpenPatient1000)->Unit(benchmark::kMillisecond);

// The same rows read with two reused prepared selects per examination.
void BM_RawOpenPatient1000(benchmark::State& state) {
  Clinic& clinic = PatientWith1000();
  QSqlDatabase db = clinic.Raw();
  QSqlQuery list(db), header(db), points(db);
  list.setForwardOnly(true);
  header.setForwardOnly(true);
  points.setForwardOnly(true);
  list.prepare(u"SELECT lopenummer FROM klinor.perimetriInfo WHERE PASIENTNR1 = ?"_s);
  header.prepare(u"SELECT * FROM klinor.perimetriInfo WHERE lopenummer = ?"_s);
  points.prepare(u"SELECT * FROM klinor.perimetriData WHERE lopenummer = ? ORDER BY indexno"_s);
  for (auto _ : state) {
    list.addBindValue(77);
    list.exec();
    std::vector<int> numbers;
    while (list.next()) numbers.push_back(list.value(0).toInt());
    for (int number : numbers) {
      ExaminationRecord r{};
      header.addBindValue(number);
      header.exec();
      if (header.next()) {
        for (int c = 0; c < 110; ++c) benchmark::DoNotOptimize(header.value(c));
      }
      points.addBindValue(number);
      points.exec();
      int i = 0;
      while (points.next() && i < 400) {
        r.PointValues[i].PointBasedB1 = static_cast<std::int16_t>(points.value(4).toInt());
        for (int c = 0; c < 11; ++c) benchmark::DoNotOptimize(points.value(c));
        ++i;
      }
      benchmark::DoNotOptimize(r);
    }
  }
}
BENCHMARK(BM_RawOpenPatient1000)->Unit(benchmark::kMillisecond);

// A register of 1,000,000 patients with Norwegian names in capitals.
Clinic& Register() {
  static std::unique_ptr<Clinic> clinic = [] {
    auto c = std::make_unique<Clinic>();
    const char* surnames[] = {"HANSEN", "JOHANSEN", "OLSEN", "LARSEN", "ANDERSEN", "PEDERSEN",
                              "NILSEN", "KRISTIANSEN", "JENSEN", "KARLSEN", "BERG", "HAUGEN",
                              "HAGEN", "DAHL", "JØRGENSEN", "LUND", "SØRENSEN", "MOEN", "ÅS", "NÆSS"};
    const char* firsts[] = {"OLE", "KARI", "ANNE", "PER", "BJØRN", "INGRID", "ÅSE", "KNUT", "LIV", "GRO"};
    std::mt19937 rng(7);
    QSqlDatabase db = c->Raw();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(u"INSERT INTO klinor.pasient_nr (pasientnr1, etternavn, fornavn, fodselsdato, adresse) VALUES (?,?,?,?,?)"_s);
    for (int i = 1; i <= 1'000'000; ++i) {
      // Surnames with a numbered suffix spread the register like a real one.
      q.addBindValue(i);
      q.addBindValue(QString(QString::fromUtf8(surnames[rng() % 20]) + QString::number(rng() % 500)));
      q.addBindValue(QString::fromUtf8(firsts[rng() % 10]));
      q.addBindValue(u"19%1-0%2-1%3 00:00:00"_s.arg(30 + rng() % 70).arg(1 + rng() % 9).arg(rng() % 10));
      q.addBindValue(u"STORGATA %1"_s.arg(rng() % 200));
      q.exec();
    }
    db.commit();
    QSqlQuery(u"ANALYZE klinor"_s, db);
    // The plan of the SQLite form of the name search.
    QSqlQuery plan(db);
    plan.prepare(u"EXPLAIN QUERY PLAN "_s +
                 SqliteCatalog().value(QString::fromUtf8(OracleText::kSelectPasienterMedNavn)).sql
                     .replace(u":innetternavn"_s, u"'HANSEN12%'"_s)
                     .replace(u":newinnfornavn"_s, u"'O%'"_s));
    plan.exec();
    while (plan.next()) std::fprintf(stderr, "query plan: %s\n", qUtf8Printable(plan.value(3).toString()));
    return c;
  }();
  return *clinic;
}

void BM_NameSearch1M(benchmark::State& state) {
  Clinic& clinic = Register();
  const QByteArray surname = "HANSEN12%";
  const QByteArray first = "O%";
  std::int32_t numbers[100];
  char names[100][40];
  std::uint16_t lengths[100];
  int rows = 0;
  for (auto _ : state) {
    std::int32_t count = 0;
    OraStatement c;
    c.Open("SelectAntallPasientNavn", &clinic.session, OracleText::kSelectAntallPasientNavn, 1);
    c.BindString(":innetternavn", surname);
    c.BindString(":newinnfornavn", first);
    c.DefineInt(&count, 1);
    c.Execute();
    OraStatement s;
    s.Open("OraSelectPasienterMedNavn", &clinic.session, OracleText::kSelectPasienterMedNavn, 100);
    s.BindString(":innetternavn", surname);
    s.BindString(":newinnfornavn", first);
    s.DefineInt(numbers, 1);
    s.DefineText(&names[0][0], 2, 40, lengths);
    s.Execute();
    rows = s.RowCount();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_NameSearch1M)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QuietPresenter presenter;
  SetMessagePresenter(&presenter);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
