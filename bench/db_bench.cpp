// Database goals, each beside a floor written with SQLite's C API and measured
// in the same run on the same file and settings:
//  - opening a patient with 1000 stored examinations of 400 points (distinct
//    dates, both eyes): the access log's row and its copy to the collector, the
//    program's reads, every record added to the series controller and the
//    series chart loaded, against the same row and copy and two C statements
//    (all header rows, all point rows) stepped with columns read directly;
//  - saving one 400-point examination, its log row and the row's copy to the
//    collector, against one transaction of reused prepared inserts and the
//    same copy in the least code;
//  - the name search on a register of 1,000,000 patients, narrow and broad.
// Compare the pairs (ratio = program / floor) within one run.
#include "controls/charts/serieschart.h"
#include "db/accesslog.h"
#include "db/accesslogaudit.h"
#include "db/logcollector.h"
#include "db/syslogframe.h"
#include "db/klinorschema.h"
#include "db/oracletexts.h"
#include "db/orasession.h"
#include "db/orastatement.h"
#include "db/sqlitecatalog.h"
#include "exam/ctorvadatacontroller.h"
#include "exam/examinationrecord.h"
#include "exam/perimetrifields.h"
#include "exam/perimetripersistence.h"
#include "exam/torvadataexporter.h"
#include "platform/system/messagepresenter.h"
#include "platform/system/messageseam.h"
#include "platform/system/privatefile.h"
#include "platform/database/dbengine.h"
#include "platform/database/dbserver.h"

#include "platform/database/chainhash.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <malloc.h>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr std::int32_t kPatient = 77;
constexpr int kExaminations = 1000;
constexpr int kPoints = 400;

// Counts the messages instead of showing them: a series of 1000 examinations of
// both eyes needs 1000 entries, so the series refuses the last two (999 at most).
class CountingPresenter final : public MessagePresenter {
 public:
  MsgAnswer Present(const Message& m) override {
    ++count;
    return CautiousAnswer(m.buttons);
  }
  int count = 0;
};
CountingPresenter g_presenter;

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void SetText(char* slot, std::size_t size, const char* text) {
  std::memset(slot, 0, size);
  std::memcpy(slot, text, std::min(size, std::strlen(text)));
}

// Examination k of a patient seen every 9 days from 1995, left eye at 09:xx and
// right eye 20 minutes later: 400 points with varied values, texts filled.
ExaminationRecord Examination(int k, std::mt19937& rng) {
  ExaminationRecord r{};
  const int visit = k / 2;
  int day = 1 + visit * 9, month = 1, year = 1995;
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  while (day > kDays[month - 1] + (month == 2 && year % 4 == 0 ? 1 : 0)) {
    day -= kDays[month - 1] + (month == 2 && year % 4 == 0 ? 1 : 0);
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  r.MemoryVersion = 2;
  r.Type = 1;
  r.PatientNummer = kPatient;
  r.TestIdfEye = k % 2 == 0 ? 'S' : 'D';
  r.TestIdfTestDateYear = static_cast<std::int16_t>(year);
  r.TestIdfTestDateMonth = static_cast<std::int16_t>(month);
  r.TestIdfTestDateDay = static_cast<std::int16_t>(day);
  r.TestIdfTestTimeHour = 9;
  r.TestIdfTestTimeMinute = static_cast<std::int16_t>(visit % 30 + 20 * (k % 2));
  r.TestIdfTestTimeSecond = static_cast<std::int16_t>(visit % 60);
  r.TestIdfDevice = 1;
  r.TestIdfProgrammNumber = 30;
  r.TestIdfPatientenAge = 61.5f;
  r.TMBackgrdIntensity = 31.4f;
  r.TMStimulusDuration = 0.2f;
  SetText(r.TestIdfProgrammName, sizeof r.TestIdfProgrammName, "Central 30-2 Threshold");
  SetText(r.TMStrategieName, sizeof r.TMStrategieName, "SITA Standard");
  SetText(r.PatientIdent, sizeof r.PatientIdent, "12345678901");
  r.TRFixLostHits = static_cast<std::int16_t>(rng() % 4);
  r.TRFixLostTotal = 18;
  r.PtNrMax = kPoints;
  for (int i = 0; i < kPoints; ++i) {
    r.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(3 * (i % 20) - 27);
    r.PointCoordinates[i].PointCoordinateY = static_cast<std::int16_t>(27 - 3 * (i / 20));
    PointValue& v = r.PointValues[i];
    v.PointBasedB1 = static_cast<std::int16_t>(static_cast<int>(rng() % 36) - 1);
    v.PointBasedB2 = static_cast<std::int16_t>(rng() % 36);
    v.PointBasedB3 = static_cast<std::int16_t>(rng() % 36);
    v.PointBasePres = static_cast<std::int16_t>(rng() % 4);
    v.PointBasePrim = static_cast<std::int16_t>(rng() % 40);
    v.PointBaseFluct = static_cast<std::int16_t>(rng() % 5);
    v.PointBaseNorm = 24.0f + static_cast<float>(rng() % 1000) / 100.0f;
  }
  return r;
}

// A clinic database in a temporary folder with a logged-in session, and a C
// connection to the same file with the same settings.
struct Clinic {
  QTemporaryDir dir;
  QString path;
  OraSession session;
  sqlite3* c = nullptr;

  Clinic() {
    path = dir.filePath(u"bench.db"_s);
    QString error;
    if (!KlinorSchema::Create(path, error)) Fail(qUtf8Printable(error));
    {
      const QString name = u"bench-setup"_s;
      if (!KlinorSchema::Open(name, path, error)) Fail(qUtf8Printable(error));
      QSqlDatabase db = QSqlDatabase::database(name, false);
      KlinorSchema::AddUser(db, u"BENCH"_s, 1, u"bench"_s, error);
      db.close();
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(name);
    }
    if (OraLogin(session, u"sqlite:"_s + path, u"BENCH"_s, u"bench"_s).kind != OraLoginResult::kOpen)
      Fail("login failed");
    if (sqlite3_open_v2(":memory:", &c, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) Fail("sqlite3_open");
    sqlite3_busy_timeout(c, 5000);
    const QByteArray attach = "ATTACH DATABASE '" + path.toUtf8() + "' AS klinor";
    Exec(attach.constData());
    Exec("PRAGMA klinor.journal_mode = WAL");
    // The settings the program's own connection runs with: its durability, and
    // the key of every point row checked against its header.
    for (const char* pragma : {"klinor.synchronous", "foreign_keys"}) {
      const QByteArray set = QByteArray("PRAGMA ") + pragma + " = " + QByteArray::number(ProgramSetting(pragma));
      Exec(set.constData());
    }
    Exec("PRAGMA case_sensitive_like = ON");  // not readable back; the program sets it
  }
  ~Clinic() { sqlite3_close(c); }

  void Exec(const char* sql) const {
    char* message = nullptr;
    if (sqlite3_exec(c, sql, nullptr, nullptr, &message) != SQLITE_OK) Fail(message ? message : sql);
  }
  sqlite3_stmt* Prepare(const char* sql) const {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(c, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
      Fail(sqlite3_errmsg(c));
    return s;
  }
  // A setting of a connection the program opens on the file.
  int ProgramSetting(const char* pragma) const {
    const QString name = u"bench-probe"_s;
    int level = -1;
    {
      QString error;
      if (!KlinorSchema::Open(name, path, error)) Fail(qUtf8Printable(error));
      QSqlQuery q(QSqlDatabase::database(name, false));
      if (q.exec(u"PRAGMA "_s + QString::fromLatin1(pragma)) && q.next()) level = q.value(0).toInt();
      if (level < 0) Fail(pragma);
    }
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
    return level;
  }
};

// --- The collector -------------------------------------------------------

// The clinic's log collector on this machine: takes each connection's bytes and
// closes. A save copies its access log row to the workstation's spool and sends
// it from there, the program's and the floor's alike.
class Collector {
 public:
  Collector() {
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_socket, SOMAXCONN) != 0 || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      Fail("collector");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] {
      for (;;) {
        const int peer = ::accept(m_socket, nullptr, nullptr);
        if (peer < 0) return;
        char buffer[4096];
        for (ssize_t n; (n = ::read(peer, buffer, sizeof buffer)) > 0;) m_bytes += n;
        ::close(peer);
      }
    });
  }
  ~Collector() {
    ::shutdown(m_socket, SHUT_RDWR);
    ::close(m_socket);
    m_thread.join();
  }
  int Port() const { return m_port; }
  long long Bytes() const { return m_bytes; }

 private:
  int m_socket = -1;
  int m_port = 0;
  std::atomic<long long> m_bytes{0};
  std::thread m_thread;
};

Collector& TheCollector() {
  static Collector collector;
  return collector;
}

// The newest row of the clinic's access log.
sqlite3_int64 NewestLogRow(const Clinic& clinic) {
  sqlite3_stmt* newest = clinic.Prepare("select coalesce(max(nr), 0) from klinor.tilgangslogg");
  if (sqlite3_step(newest) != SQLITE_ROW) Fail("log head");
  const sqlite3_int64 nr = sqlite3_column_int64(newest, 0);
  sqlite3_finalize(newest);
  return nr;
}

// The process's collector on for one benchmark, its spool in the clinic's
// folder. The rows written before (the setup's, the floor's under the same
// workstation) are not the benchmark's to copy: the spool's mark starts at the
// log's newest row.
struct CollectorInUse {
  explicit CollectorInUse(Clinic& clinic) {
    LogCollector::Settings settings;
    settings.host = u"127.0.0.1"_s;
    settings.port = TheCollector().Port();
    LogCollector::Process().SetSpoolFolder(clinic.dir.filePath(u"spool"_s));
    LogCollector::Process().Use(settings);
    const QString clinicId = clinic.session.m_server->Engine()->ClinicId();
    if (!PrivateFile::Write(LogCollector::Process().SpoolPath(clinicId) + u".nr"_s,
                            QByteArray::number(NewestLogRow(clinic)), false))
      Fail("spool mark");
  }
  ~CollectorInUse() { LogCollector::Process().Use({}); }
};

// The floor's copy of its access-log rows to the collector: the rows after the
// last one copied read back after the commit, framed, added to the spool (kept
// open), the spool's mark made durable (a new file synced, renamed, its folder
// synced), and the spool sent to the collector and emptied, all under a lock of
// the system's (the program and lumetra-admin may share the spool).
class FloorCopy {
 public:
  explicit FloorCopy(Clinic& clinic)
      : m_written(clinic.Prepare("select nr, tid, brukernavn, bruker_no, arbeidsstasjon, handling, pasientnr1, "
                                 "lopenummer, detalj, hash from klinor.tilgangslogg where nr > ? and "
                                 "arbeidsstasjon = ? order by nr")),
        m_station(AccessLog::Workstation().toUtf8()),
        m_folder(QFile::encodeName(clinic.dir.filePath(u"floor-spool"_s))),
        m_shipped(NewestLogRow(clinic)) {
    ::mkdir(m_folder.constData(), 0700);
    m_markPath = m_folder + "/klinikk.spool.nr";
    m_newMarkPath = m_folder + "/.klinikk.spool.nr.new";
    m_spool = ::open(QByteArray(m_folder + "/klinikk.spool").constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    m_lock = ::open(QByteArray(m_folder + "/klinikk.spool.lock").constData(), O_RDWR | O_CREAT, 0600);
    if (m_spool < 0 || m_lock < 0) Fail("spool");
  }
  ~FloorCopy() {
    ::close(m_spool);
    ::close(m_lock);
    sqlite3_finalize(m_written);
  }
  FloorCopy(const FloorCopy&) = delete;
  FloorCopy& operator=(const FloorCopy&) = delete;

  // False when a step failed or there was no new row to copy.
  bool Copy() {
    sqlite3_bind_int64(m_written, 1, m_shipped);
    sqlite3_bind_text(m_written, 2, m_station.constData(), static_cast<int>(m_station.size()), SQLITE_STATIC);
    QByteArray frames;
    while (sqlite3_step(m_written) == SQLITE_ROW) {
      const AccessLogAudit::Row row{Column(0), Column(1), Column(2), Column(3), Column(4),
                                    Column(5), Column(6), Column(7), Column(8), Column(9)};
      frames += SyslogFrame::Framed(SyslogFrame::Message(row, QCoreApplication::applicationPid()));
      m_shipped = row.nr.toLongLong();
    }
    sqlite3_reset(m_written);
    if (frames.isEmpty() || ::flock(m_lock, LOCK_EX) != 0) return false;
    const QByteArray mark = QByteArray::number(m_shipped);
    const int next = ::open(m_newMarkPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int dir = ::open(m_folder.constData(), O_RDONLY);
    bool done = ::write(m_spool, frames.constData(), frames.size()) == frames.size() && next >= 0 && dir >= 0 &&
                ::write(next, mark.constData(), mark.size()) == mark.size() && ::fsync(next) == 0 &&
                ::rename(m_newMarkPath.constData(), m_markPath.constData()) == 0 && ::fsync(dir) == 0;
    ::close(next);
    ::close(dir);
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(TheCollector().Port()));
    done = done && ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
           ::write(socket, frames.constData(), frames.size()) == frames.size() && ::ftruncate(m_spool, 0) == 0;
    ::close(socket);
    ::flock(m_lock, LOCK_UN);
    return done;
  }

 private:
  QVariant Column(int i) const {
    switch (sqlite3_column_type(m_written, i)) {
      case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(m_written, i)));
      case SQLITE_NULL: return QVariant();
      default: return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_written, i)));
    }
  }

  sqlite3_stmt* m_written;
  QByteArray m_station, m_folder, m_markPath, m_newMarkPath;
  sqlite3_int64 m_shipped;
  int m_spool = -1;
  int m_lock = -1;
};

// --- Open a patient -------------------------------------------------------

Clinic& PatientWith1000() {
  static std::unique_ptr<Clinic> clinic = [] {
    auto c = std::make_unique<Clinic>();
    std::mt19937 rng(13);
    for (int k = 0; k < kExaminations; ++k) {
      std::int32_t number = 0;
      if (!SavePerimetri(c->session, kPatient, Examination(k, rng), &number)) Fail("save failed");
    }
    return c;
  }();
  return *clinic;
}

// The series view's size in a maximised main window on a 1280 × 900 screen.
constexpr QSize kSeriesView(350, 780);

// The program's open path: the number list, each examination's header and
// points read whole, the records added to the series controller in one batch,
// the series block built and loaded into the series chart, and its first paint.
void BM_OpenPatient1000x400(benchmark::State& state) {
  Clinic& clinic = PatientWith1000();
  const CollectorInUse collector(clinic);
  SeriesChart chart;
  chart.resize(kSeriesView);
  QImage screen(kSeriesView, QImage::Format_ARGB32_Premultiplied);
  int entries = 0;
  const int messagesBefore = g_presenter.count;
  const long long collectedBefore = TheCollector().Bytes();
  for (auto _ : state) {
    CTorvaDataController controller;
    // The access log's row comes first, as the program writes it before reading.
    if (!AccessLog::Write(clinic.session, AccessAction::kPatientOpened, kPatient)) state.SkipWithError("no log row");
    PerimetriSeries series = ReadPerimetriSeries(clinic.session, kPatient, 1000);
    const std::size_t n = series.items.size();
    const auto results = controller.TryAddBatch(std::move(series.items));
    // The document tells of each refusal: here the two the rows have no room for.
    for (CTorvaDataController::AddResult r : results)
      if (r != CTorvaDataController::AddResult::Added) ShowMessage(u"refused"_s, MsgButtons::Ok, MsgIcon::Warning);
    TorvaDataExporter block;
    if (!controller.BuildSeriesBlock(block) ||
        !chart.LoadData(QString::fromLatin1(TorvaDataExporter::kOwnerTag), block.Cells()))
      state.SkipWithError("no series");
    chart.render(&screen);
    entries = controller.GetEntryCount();
    if (n != kExaminations) state.SkipWithError("not all examinations read");
  }
  state.counters["entries"] = entries;
  state.counters["collected_bytes_per_open"] = double(TheCollector().Bytes() - collectedBefore) /
                                               double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["messages_per_open"] =
      double(g_presenter.count - messagesBefore) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  {
    // The heap an open patient keeps: the controller's records and the chart's cells.
    const std::size_t before = mallinfo2().uordblks;
    auto controller = std::make_unique<CTorvaDataController>();
    auto kept = std::make_unique<SeriesChart>();
    controller->TryAddBatch(std::move(ReadPerimetriSeries(clinic.session, kPatient, 1000).items));
    TorvaDataExporter block;
    controller->BuildSeriesBlock(block);
    kept->LoadData(QString::fromLatin1(TorvaDataExporter::kOwnerTag), block.Cells());
    state.counters["kept_MB"] = double(mallinfo2().uordblks - before) / 1e6;
  }
}
BENCHMARK(BM_OpenPatient1000x400)->Unit(benchmark::kMillisecond);

// The program's reads alone, without the controller and the chart.
void BM_ReadPatient1000x400(benchmark::State& state) {
  Clinic& clinic = PatientWith1000();
  for (auto _ : state) {
    PerimetriSeries series = ReadPerimetriSeries(clinic.session, kPatient, 1000);
    benchmark::DoNotOptimize(series.items.data());
  }
}
BENCHMARK(BM_ReadPatient1000x400)->Unit(benchmark::kMillisecond);

void StoreInt(char* slot, int size, sqlite3_int64 v) {
  if (size == 4) {
    const auto x = static_cast<std::int32_t>(v);
    std::memcpy(slot, &x, 4);
  } else {
    const auto x = static_cast<std::int16_t>(v);
    std::memcpy(slot, &x, 2);
  }
}

// The access log's head (its last number, through head) and the link of the next
// row with the action, patient and examination given.
QByteArray NextLink(sqlite3_stmt* head, sqlite3_int64& last, const QVariantList& event) {
  QString previous;
  last = 0;
  if (sqlite3_step(head) == SQLITE_ROW) {
    last = sqlite3_column_int64(head, 0);
    previous = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(head, 1)));
  }
  sqlite3_reset(head);
  return ChainHash::Next(previous, QVariantList{last + 1, u"2026-12-18 10:00:00.000"_s, u"BENCH"_s, 1,
                                                AccessLog::Workstation()} +
                                       event + QVariantList{QVariant()})
      .toLatin1();
}

// The floor: the log's row committed and copied to the collector, then the same
// rows into the same records with two C statements.
void BM_OpenPatientFloor(benchmark::State& state) {
  Clinic& clinic = PatientWith1000();
  sqlite3_stmt* headers = clinic.Prepare(
      "select * from klinor.perimetriInfo where PASIENTNR1 = ? order by lopenummer");
  sqlite3_stmt* points = clinic.Prepare(
      "select * from klinor.perimetriData where lopenummer in "
      "(select lopenummer from klinor.perimetriInfo where PASIENTNR1 = ?) order by lopenummer, indexno");
  // The access log's row: the head and the next link in one statement, as the program writes it.
  sqlite3_stmt* head = clinic.Prepare("select nr, hash from klinor.tilgangslogg order by nr desc limit 1");
  sqlite3_stmt* log = clinic.Prepare(
      "insert into klinor.tilgangslogg (nr, tid, brukernavn, bruker_no, arbeidsstasjon, handling, pasientnr1, "
      "lopenummer, detalj, hash) values (?1, strftime('%Y-%m-%d %H:%M:%f', 'now'), 'BENCH', 1, ?4, "
      "'pasient-apnet', ?2, null, null, ?3)");
  const QByteArray station = AccessLog::Workstation().toUtf8();
  sqlite3_bind_text(log, 4, station.constData(), static_cast<int>(station.size()), SQLITE_STATIC);
  std::vector<ExaminationRecord> records(kExaminations);
  std::vector<std::int32_t> numbers(kExaminations);
  FloorCopy copy(clinic);
  const long long collectedBefore = TheCollector().Bytes();
  for (auto _ : state) {
    sqlite3_exec(clinic.c, "begin immediate", nullptr, nullptr, nullptr);
    sqlite3_int64 last = 0;
    const QByteArray link = NextLink(head, last, {u"pasient-apnet"_s, kPatient, QVariant()});
    sqlite3_bind_int64(log, 1, last + 1);
    sqlite3_bind_int(log, 2, kPatient);
    sqlite3_bind_text(log, 3, link.constData(), static_cast<int>(link.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(log) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(clinic.c));
    sqlite3_reset(log);
    sqlite3_exec(clinic.c, "commit", nullptr, nullptr, nullptr);
    if (!copy.Copy()) state.SkipWithError("collector copy");
    int n = 0;
    sqlite3_bind_int(headers, 1, kPatient);
    while (n < kExaminations && sqlite3_step(headers) == SQLITE_ROW) {
      ExaminationRecord& r = records[static_cast<std::size_t>(n)];
      std::memset(&r, 0, sizeof r);
      numbers[static_cast<std::size_t>(n)] = sqlite3_column_int(headers, 2);
      char* bytes = reinterpret_cast<char*>(&r);
      int column = kPerimetriFirstFieldColumn - 1;
      for (const PerimetriField& f : kPerimetriFields) {
        char* slot = bytes + f.offset;
        switch (f.kind) {
          case PerimetriField::kI32:
          case PerimetriField::kS16: StoreInt(slot, f.size, sqlite3_column_int64(headers, column)); break;
          case PerimetriField::kF32: {
            const float x = static_cast<float>(sqlite3_column_double(headers, column));
            std::memcpy(slot, &x, 4);
            break;
          }
          case PerimetriField::kText: {
            const auto* text = sqlite3_column_text(headers, column);
            const int length = std::min(sqlite3_column_bytes(headers, column), f.size);
            if (text) std::memcpy(slot, text, static_cast<std::size_t>(length));
            break;
          }
        }
        ++column;
      }
      ++n;
    }
    sqlite3_reset(headers);
    sqlite3_bind_int(points, 1, kPatient);
    int at = -1;
    std::int32_t current = -1;
    while (sqlite3_step(points) == SQLITE_ROW) {
      const std::int32_t number = sqlite3_column_int(points, 0);
      if (number != current) {
        current = number;
        while (++at < n && numbers[static_cast<std::size_t>(at)] != number) {
        }
        if (at >= n) break;
      }
      const int slot = sqlite3_column_int(points, 1);
      if (slot < 0 || slot >= kPoints) continue;
      ExaminationRecord& r = records[static_cast<std::size_t>(at)];
      PointCoordinate& c = r.PointCoordinates[slot];
      PointValue& v = r.PointValues[slot];
      c.PointCoordinateX = static_cast<std::int16_t>(sqlite3_column_int(points, 2));
      c.PointCoordinateY = static_cast<std::int16_t>(sqlite3_column_int(points, 3));
      v.PointBasedB1 = static_cast<std::int16_t>(sqlite3_column_int(points, 4));
      v.PointBasedB2 = static_cast<std::int16_t>(sqlite3_column_int(points, 5));
      v.PointBasedB3 = static_cast<std::int16_t>(sqlite3_column_int(points, 6));
      v.PointBasePres = static_cast<std::int16_t>(sqlite3_column_int(points, 7));
      v.PointBasePrim = static_cast<std::int16_t>(sqlite3_column_int(points, 8));
      v.PointBaseFluct = static_cast<std::int16_t>(sqlite3_column_int(points, 9));
      v.PointBaseNorm = static_cast<float>(sqlite3_column_double(points, 10));
    }
    sqlite3_reset(points);
    benchmark::DoNotOptimize(records.data());
    if (n != kExaminations) state.SkipWithError("not all examinations read");
  }
  state.counters["collected_bytes_per_open"] = double(TheCollector().Bytes() - collectedBefore) /
                                               double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  for (sqlite3_stmt* s : {headers, points, head, log}) sqlite3_finalize(s);
}
BENCHMARK(BM_OpenPatientFloor)->Unit(benchmark::kMillisecond);

// --- Save one examination -------------------------------------------------

// The benchmark thread's time in the program's own code and in the system's,
// per iteration, from construction to Report: where a pair's CPU times differ.
class ThreadTimes {
 public:
  ThreadTimes() { m_start = Now(); }
  void Report(benchmark::State& state) const {
    const rusage end = Now();
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["user_ms"] = Ms(m_start.ru_utime, end.ru_utime) / n;
    state.counters["system_ms"] = Ms(m_start.ru_stime, end.ru_stime) / n;
  }

 private:
  static rusage Now() {
    rusage r{};
    ::getrusage(RUSAGE_THREAD, &r);
    return r;
  }
  static double Ms(const timeval& a, const timeval& b) {
    return double(b.tv_sec - a.tv_sec) * 1e3 + double(b.tv_usec - a.tv_usec) / 1e3;
  }
  rusage m_start;
};

// The record's next test moment of a series from the year on, one second apart:
// a save of a moment stored already would find that examination and store nothing.
void NextMoment(ExaminationRecord& r, int year, int& counter) {
  ++counter;
  r.TestIdfTestDateYear = static_cast<std::int16_t>(year + counter / 86400);
  r.TestIdfTestTimeHour = static_cast<std::int16_t>(counter / 3600 % 24);
  r.TestIdfTestTimeMinute = static_cast<std::int16_t>(counter / 60 % 60);
  r.TestIdfTestTimeSecond = static_cast<std::int16_t>(counter % 60);
}

Clinic& SaveClinic() {
  static std::unique_ptr<Clinic> clinic = std::make_unique<Clinic>();
  return *clinic;
}

void BM_SavePerimetri400(benchmark::State& state) {
  Clinic& clinic = SaveClinic();
  const CollectorInUse collector(clinic);
  std::mt19937 rng(5);
  ExaminationRecord r = Examination(1, rng);
  static int saved = 0;
  const long long before = TheCollector().Bytes();
  const ThreadTimes times;
  for (auto _ : state) {
    std::int32_t number = 0;
    NextMoment(r, 2100, saved);
    if (!SavePerimetri(clinic.session, 42, r, &number)) state.SkipWithError("save failed");
  }
  times.Report(state);
  state.counters["collected_bytes_per_save"] =
      double(TheCollector().Bytes() - before) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_SavePerimetri400)->Unit(benchmark::kMillisecond);

// The floor: one transaction, one reused prepared insert per table (the number
// taken from the sequence row inside it).
void BM_SaveFloor(benchmark::State& state) {
  Clinic& clinic = SaveClinic();
  std::mt19937 rng(5);
  ExaminationRecord r = Examination(1, rng);
  static int saved = 0;
  const char* bytes = reinterpret_cast<const char*>(&r);
  std::string marks = "?";
  for (std::size_t i = 0; i < kPerimetriFields.size() + 2; ++i) marks += ",?";
  sqlite3_stmt* next = clinic.Prepare(
      "update klinor.sekvens set verdi = verdi + 1 where navn = 'perimetriPas' returning verdi");
  sqlite3_stmt* header = clinic.Prepare(("insert into klinor.perimetriInfo values (" + marks + ")").c_str());
  sqlite3_stmt* point = clinic.Prepare("insert into klinor.perimetriData values (?,?,?,?,?,?,?,?,?,?,?)");
  // The access log's row, linked to the head in the same transaction.
  sqlite3_stmt* head = clinic.Prepare("select nr, hash from klinor.tilgangslogg order by nr desc limit 1");
  sqlite3_stmt* log = clinic.Prepare(
      "insert into klinor.tilgangslogg (nr, tid, brukernavn, bruker_no, arbeidsstasjon, handling, pasientnr1, "
      "lopenummer, detalj, hash) values (?1, strftime('%Y-%m-%d %H:%M:%f', 'now'), 'BENCH', 1, ?4, 'lagret', "
      "42, ?2, null, ?3)");
  sqlite3_stmt* begin = clinic.Prepare("begin");
  sqlite3_stmt* commit = clinic.Prepare("commit");
  const QByteArray station = AccessLog::Workstation().toUtf8();
  sqlite3_bind_text(log, 4, station.constData(), static_cast<int>(station.size()), SQLITE_STATIC);
  FloorCopy copy(clinic);
  const long long before = TheCollector().Bytes();
  auto run = [&](sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) state.SkipWithError(sqlite3_errmsg(clinic.c));
  };
  const ThreadTimes times;
  for (auto _ : state) {
    NextMoment(r, 4100, saved);
    run(begin);
    sqlite3_step(next);
    const int number = sqlite3_column_int(next, 0);
    sqlite3_reset(next);
    sqlite3_bind_int(header, 1, 42);
    // The moment of the store in local time, as the program's header has it.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stored[24];
    std::strftime(stored, sizeof stored, "%Y-%m-%d %H:%M:%S", &local);
    sqlite3_bind_text(header, 2, stored, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(header, 3, number);
    int position = 4;
    for (const PerimetriField& f : kPerimetriFields) {
      const char* slot = bytes + f.offset;
      switch (f.kind) {
        case PerimetriField::kI32: {
          std::int32_t x;
          std::memcpy(&x, slot, 4);
          sqlite3_bind_int(header, position, x);
          break;
        }
        case PerimetriField::kS16: {
          std::int16_t x;
          std::memcpy(&x, slot, 2);
          sqlite3_bind_int(header, position, x);
          break;
        }
        case PerimetriField::kF32: {
          float x;
          std::memcpy(&x, slot, 4);
          sqlite3_bind_double(header, position, x);
          break;
        }
        case PerimetriField::kText: sqlite3_bind_text(header, position, slot, f.size, SQLITE_STATIC); break;
      }
      ++position;
    }
    run(header);
    for (int i = 0; i < kPoints; ++i) {
      const PointCoordinate& c = r.PointCoordinates[i];
      const PointValue& v = r.PointValues[i];
      sqlite3_bind_int(point, 1, number);
      sqlite3_bind_int(point, 2, i);
      sqlite3_bind_int(point, 3, std::int16_t(c.PointCoordinateX));
      sqlite3_bind_int(point, 4, std::int16_t(c.PointCoordinateY));
      sqlite3_bind_int(point, 5, std::int16_t(v.PointBasedB1));
      sqlite3_bind_int(point, 6, std::int16_t(v.PointBasedB2));
      sqlite3_bind_int(point, 7, std::int16_t(v.PointBasedB3));
      sqlite3_bind_int(point, 8, std::int16_t(v.PointBasePres));
      sqlite3_bind_int(point, 9, std::int16_t(v.PointBasePrim));
      sqlite3_bind_int(point, 10, std::int16_t(v.PointBaseFluct));
      sqlite3_bind_double(point, 11, v.PointBaseNorm);
      run(point);
    }
    sqlite3_int64 last = 0;
    const QByteArray link = NextLink(head, last, {u"lagret"_s, 42, number});
    sqlite3_bind_int64(log, 1, last + 1);
    sqlite3_bind_int(log, 2, number);
    sqlite3_bind_text(log, 3, link.constData(), static_cast<int>(link.size()), SQLITE_TRANSIENT);
    run(log);
    run(commit);
    if (!copy.Copy()) state.SkipWithError("collector copy");
  }
  times.Report(state);
  state.counters["collected_bytes_per_save"] =
      double(TheCollector().Bytes() - before) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  for (sqlite3_stmt* s : {next, header, point, head, log, begin, commit}) sqlite3_finalize(s);
}
BENCHMARK(BM_SaveFloor)->Unit(benchmark::kMillisecond);

// --- Name search ------------------------------------------------------------

// A register of 1,000,000 patients with Norwegian names in capitals.
Clinic& Register() {
  static std::unique_ptr<Clinic> clinic = [] {
    auto c = std::make_unique<Clinic>();
    const char* surnames[] = {"HANSEN", "JOHANSEN", "OLSEN", "LARSEN", "ANDERSEN", "PEDERSEN",
                              "NILSEN", "KRISTIANSEN", "JENSEN", "KARLSEN", "BERG", "HAUGEN",
                              "HAGEN", "DAHL", "JØRGENSEN", "LUND", "SØRENSEN", "MOEN", "ÅS", "NÆSS"};
    const char* firsts[] = {"OLE", "KARI", "ANNE", "PER", "BJØRN", "INGRID", "ÅSE", "KNUT", "LIV", "GRO"};
    std::mt19937 rng(7);
    c->Exec("begin");
    sqlite3_stmt* q = c->Prepare(
        "INSERT INTO klinor.pasient_nr (pasientnr1, etternavn, fornavn, fodselsdato, adresse) VALUES (?,?,?,?,?)");
    char text[3][64];
    for (int i = 1; i <= 1'000'000; ++i) {
      // Surnames with a numbered suffix spread the register like a real one.
      std::snprintf(text[0], sizeof text[0], "%s%u", surnames[rng() % 20], unsigned(rng() % 500));
      std::snprintf(text[1], sizeof text[1], "19%02u-0%u-1%u 00:00:00", 30 + unsigned(rng() % 70),
                    1 + unsigned(rng() % 9), unsigned(rng() % 10));
      std::snprintf(text[2], sizeof text[2], "STORGATA %u", unsigned(rng() % 200));
      sqlite3_bind_int(q, 1, i);
      sqlite3_bind_text(q, 2, text[0], -1, SQLITE_STATIC);
      sqlite3_bind_text(q, 3, firsts[rng() % 10], -1, SQLITE_STATIC);
      sqlite3_bind_text(q, 4, text[1], -1, SQLITE_STATIC);
      sqlite3_bind_text(q, 5, text[2], -1, SQLITE_STATIC);
      sqlite3_step(q);
      sqlite3_reset(q);
    }
    sqlite3_finalize(q);
    c->Exec("commit");
    c->Exec("ANALYZE klinor");
    return c;
  }();
  return *clinic;
}

// The plan of the SQLite form of the name search for one pair of patterns.
void PrintPlan(const QByteArray& surname, const QByteArray& first) {
  Clinic& clinic = Register();
  QString sql = SqliteCatalog().value(QString::fromUtf8(OracleText::kSelectPasienterMedNavn)).sql;
  sqlite3_stmt* plan = clinic.Prepare(("EXPLAIN QUERY PLAN " + sql.toStdString()).c_str());
  sqlite3_bind_text(plan, 1, surname.constData(), -1, SQLITE_STATIC);
  sqlite3_bind_text(plan, 2, first.constData(), -1, SQLITE_STATIC);
  while (sqlite3_step(plan) == SQLITE_ROW)
    std::fprintf(stderr, "query plan (%s, %s): %s\n", surname.constData(), first.constData(),
                 reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
  sqlite3_finalize(plan);
}

// The selection view's search: the count, then the first 100 rows.
void NameSearch(benchmark::State& state, const QByteArray& surname, const QByteArray& first) {
  Clinic& clinic = Register();
  static bool planned[2] = {false, false};
  if (!planned[surname.size() < 3]) {
    planned[surname.size() < 3] = true;
    PrintPlan(surname, first);
  }
  std::int32_t numbers[100];
  char names[100][40];
  std::uint16_t lengths[100];
  int rows = 0;
  std::int32_t count = 0;
  for (auto _ : state) {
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
  state.counters["matches"] = count;
}

void BM_NameSearch1M(benchmark::State& state) { NameSearch(state, "HANSEN12%", "O%"); }
BENCHMARK(BM_NameSearch1M)->Unit(benchmark::kMillisecond);

void BM_NameSearch1MBroad(benchmark::State& state) { NameSearch(state, "H%", "%"); }
BENCHMARK(BM_NameSearch1MBroad)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetMessagePresenter(&g_presenter);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
