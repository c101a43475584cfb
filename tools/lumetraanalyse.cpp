// lumetra-analyse: the analyses of examination record files as CSV on standard
// output, and their printouts as PDF, without a display.
#include "controls/analysis/fieldanalysis.h"
#include "controls/analysis/normativeanalysis.h"
#include "controls/analysis/seriesprogression.h"
#include "controls/analysis/visualfieldindex.h"
#include "exam/examinationrecord.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

int RenderPdf(const std::vector<ExaminationRecord>& records, const QString& analysis, const QString& out);
int PrintLimits(const QString& from);
int PrintEvents(const std::vector<const ExaminationRecord*>& series);

namespace {

const char kUsage[] =
    "Usage: lumetra-analyse [--points] RECORD...\n"
    "       lumetra-analyse --series [--values td|sensitivity] [--all-fields] [--permutations N]\n"
    "                       [--seed S] RECORD...\n"
    "       lumetra-analyse --events RECORD...\n"
    "       lumetra-analyse --events --limits [--from RETEST.csv]\n"
    "       lumetra-analyse --pdf OUT --analysis single|odos|trend RECORD...\n"
    "  Reads examination record files (15200 bytes each) and writes CSV to standard output.\n"
    "  Default: one row per record: eye, date, time, age, ms, mtd, gh, md, md_level, psd,\n"
    "    psd_level, vfi. ms and mtd are the record's own (normal PointBaseNorm); gh, md and psd\n"
    "    come from the normative 24-2 model (empty where it covers no point or the age is\n"
    "    unknown; levels only for a complete 24-2 field). vfi is the visual field index in %\n"
    "    (Bengtsson & Heijl 2008, five eccentricity regions), for a complete 24-2 field of\n"
    "    known age only.\n"
    "  --points  one row per point the model covers: record, x, y, sensitivity, td, td_level,\n"
    "    pd, pd_level, vfi_percent, vfi_weight (x and y in degrees as recorded).\n"
    "  A level is the smallest of 0.5, 1, 2, 5 (%) whose normative limit the value passes,\n"
    "    100 when none, empty at a blind-spot location.\n"
    "  --series  the records are one series of one eye (ordered by test date and time):\n"
    "    pointwise linear regression, one row per location (x, y, slope in dB/year, one-sided\n"
    "    p), then an empty line and PoPLR as poplr_s, poplr_p, permutations, with the visual\n"
    "    field index against age: vfi_fields, vfi_slope (%/year), vfi_slope_ci_low and\n"
    "    vfi_slope_ci_high (two-sided 95 %), vfi_p_one_sided (of a decline) and\n"
    "    vfi_projected_5y (% five years after the last field; empty under 5 fields or 2 years).\n"
    "  --values td|sensitivity  what the regression runs on: total deviation from the normative\n"
    "    24-2 model (default; fields without a known age are left out) or the sensitivity.\n"
    "  --all-fields  unreliable fields too (default: left out, as the trend analysis does).\n"
    "  --permutations N  visit orders for PoPLR (default 5000); --seed S  their seed.\n"
    "  --events  the records are one series of one eye: event-based progression on the pattern\n"
    "    deviation of the 24-2 field against test-retest limits, one row per field in test order:\n"
    "    date, time, role (baseline, followup, unreliable), flagged (the flagged locations of a\n"
    "    follow-up as \"x y\" in degrees as recorded, separated by ;), state (the highest event\n"
    "    reached by then: empty, possible, likely).\n"
    "  --events --limits  the test-retest limits as bin_low, bin_high, pairs, limit (dB);\n"
    "    --from RETEST.csv computes them from a table of retest fields (id, eye, date, time,\n"
    "    age, type, fpr, fnr, fl, duration, l1..l54) instead of printing the shipped ones.\n"
    "  --pdf OUT --analysis single|odos|trend  renders the printout of the analysis to OUT:\n"
    "    single: the first record; odos: a right and a left eye; trend: one eye's series.\n"
    "  Exit status: 0 on success, 2 for bad arguments or a file that is not a record.\n";

int Fail(const std::string& message) {
  std::cerr << "lumetra-analyse: " << message << '\n';
  return 2;
}

std::string Local(const QString& s) { return s.toLocal8Bit().toStdString(); }

// A CSV field: quoted when it holds a separator, quote or line break.
std::string Field(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + '"';
}

std::string Number(double v) {
  if (!std::isfinite(v)) return {};
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.10g", v);
  return buffer;
}

std::string Level(ProbabilityLevel level) { return Number(LevelPercent(level)); }

// A record file, or the reason it is not one.
std::optional<ExaminationRecord> ReadRecord(const QString& path, std::string& error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    error = Local(path) + ": cannot be read (" + Local(f.errorString()) + ")";
    return std::nullopt;
  }
  const QByteArray bytes = f.read(sizeof(ExaminationRecord) + 1);
  if (bytes.size() < static_cast<qsizetype>(sizeof(ExaminationRecord))) {
    error = Local(path) + ": truncated: " + std::to_string(bytes.size()) + " of 15200 bytes";
    return std::nullopt;
  }
  if (bytes.size() > static_cast<qsizetype>(sizeof(ExaminationRecord))) {
    error = Local(path) + ": not an examination record (longer than 15200 bytes)";
    return std::nullopt;
  }
  ExaminationRecord r;
  std::memcpy(&r, bytes.constData(), sizeof r);
  const int eye = std::int16_t(r.TestIdfEye), points = std::int16_t(r.PtNrMax);
  const int month = r.TestIdfTestDateMonth, day = r.TestIdfTestDateDay, year = r.TestIdfTestDateYear;
  if ((eye != 'D' && eye != 'S') || points < 0 || points > ExaminationRecord::kPointSlots || month < 1 ||
      month > 12 || day < 1 || day > 31 || year < 100) {
    error = Local(path) + ": not an examination record (eye, test date or point count out of range)";
    return std::nullopt;
  }
  return r;
}

std::string Eye(const ExaminationRecord& r) { return std::int16_t(r.TestIdfEye) == 'S' ? "OS" : "OD"; }

std::string Date(const ExaminationRecord& r) {
  char b[32];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d", int(r.TestIdfTestDateYear), int(r.TestIdfTestDateMonth),
                int(r.TestIdfTestDateDay));
  return b;
}

std::string Time(const ExaminationRecord& r) {
  char b[32];
  std::snprintf(b, sizeof b, "%02d:%02d:%02d", int(r.TestIdfTestTimeHour), int(r.TestIdfTestTimeMinute),
                int(r.TestIdfTestTimeSecond));
  return b;
}

auto Moment(const ExaminationRecord& r) {
  return std::tuple(int(r.TestIdfTestDateYear), int(r.TestIdfTestDateMonth), int(r.TestIdfTestDateDay),
                    int(r.TestIdfTestTimeHour), int(r.TestIdfTestTimeMinute), int(r.TestIdfTestTimeSecond));
}

void PrintRecords(const std::vector<ExaminationRecord>& records) {
  std::cout << "eye,date,time,age,ms,mtd,gh,md,md_level,psd,psd_level,vfi\n";
  for (const ExaminationRecord& r : records) {
    const FieldAnalysis f = FieldAnalysis::Of(r);
    const NormativeAnalysis a = NormativeAnalysis::Of(r, NormativeModel::Builtin24d2());
    const VisualFieldIndex vfi = VisualFieldIndex::Of(a, NormativeModel::Builtin24d2());
    const bool levels = a.valid && a.complete;
    std::cout << Eye(r) << ',' << Date(r) << ',' << Time(r) << ',' << (a.ageKnown ? Number(a.age) : "") << ','
              << (f.n > 0 ? Number(f.ms) : "") << ',' << (f.n > 0 ? Number(f.mtd) : "") << ','
              << (a.valid ? Number(a.gh) : "") << ',' << (a.valid ? Number(a.md) : "") << ','
              << (levels ? Level(a.mdLevel) : "") << ',' << (a.valid ? Number(a.psd) : "") << ','
              << (levels ? Level(a.psdLevel) : "") << ',' << (vfi.valid ? Number(vfi.percent) : "") << '\n';
  }
}

void PrintPoints(const std::vector<ExaminationRecord>& records, const QStringList& paths) {
  std::cout << "record,x,y,sensitivity,td,td_level,pd,pd_level,vfi_percent,vfi_weight\n";
  for (std::size_t i = 0; i < records.size(); ++i) {
    const NormativeAnalysis a = NormativeAnalysis::Of(records[i], NormativeModel::Builtin24d2());
    const VisualFieldIndex vfi = VisualFieldIndex::Of(a, NormativeModel::Builtin24d2());
    for (const NormativeAnalysis::Point& p : a.points) {
      const bool figures = a.valid && !p.blindSpot;
      const auto location = std::find_if(vfi.locations.begin(), vfi.locations.end(),
                                         [&](const VisualFieldIndex::Location& l) { return l.slot == p.slot; });
      const bool indexed = location != vfi.locations.end();
      std::cout << Field(Local(paths[static_cast<qsizetype>(i)])) << ',' << p.x << ',' << p.y << ','
                << Number(p.sensitivity) << ',' << (figures ? Number(p.td) : "") << ','
                << (figures ? Level(p.tdLevel) : "") << ',' << (figures ? Number(p.pd) : "") << ','
                << (figures ? Level(p.pdLevel) : "") << ',' << (indexed ? Number(location->percent) : "") << ','
                << (indexed ? Number(location->weight) : "") << '\n';
    }
  }
}

// The records as one eye's series in test order, handed to the analysis; refused
// when they are of both eyes.
template <typename Analysis>
int PrintOneEye(std::vector<ExaminationRecord> records, const std::string& option, Analysis analysis) {
  if (std::any_of(records.begin(), records.end(), [&](const ExaminationRecord& r) { return Eye(r) != Eye(records[0]); }))
    return Fail(option + ": the records are not all of one eye");
  std::stable_sort(records.begin(), records.end(),
                   [](const ExaminationRecord& a, const ExaminationRecord& b) { return Moment(a) < Moment(b); });
  std::vector<const ExaminationRecord*> series;
  for (const ExaminationRecord& r : records) series.push_back(&r);
  return analysis(series);
}

int PrintSeries(const std::vector<const ExaminationRecord*>& series, const SeriesProgression::Options& options) {
  const SeriesProgression progression = SeriesProgression::Of(series, options);
  const PointwiseRegression& plr = progression.plr;
  if (!plr.valid)
    return Fail("--series: no regression (at least three fields on different days with common 24-2 locations" +
                std::string(options.allFields ? "" : ", unreliable fields left out") +
                (options.values == PointwiseRegression::Values::kTotalDeviation ? ", the age known" : "") + ")");
  std::cout << "x,y,slope,p\n";
  for (const PointwiseRegression::Location& l : plr.locations)
    std::cout << l.x << ',' << l.y << ',' << Number(l.fit.slope) << ',' << Number(l.p) << '\n';
  const Poplr& poplr = progression.poplr;
  const VfiTrend& vfi = progression.vfiTrend;
  const double half = vfi.SlopeHalfWidth95();
  std::cout << "\npoplr_s,poplr_p,permutations,vfi_fields,vfi_slope,vfi_slope_ci_low,vfi_slope_ci_high,"
               "vfi_p_one_sided,vfi_projected_5y\n"
            << Number(poplr.s) << ',' << Number(poplr.p) << ',' << poplr.permutations << ',' << vfi.ages.size() << ','
            << (vfi.fit.valid ? Number(vfi.fit.slope) : "") << ',' << (vfi.fit.valid ? Number(vfi.fit.slope - half) : "")
            << ',' << (vfi.fit.valid ? Number(vfi.fit.slope + half) : "") << ','
            << (vfi.fit.valid ? Number(vfi.fit.pLower) : "") << ',' << (vfi.projected ? Number(vfi.projectedPercent) : "")
            << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool points = false, series = false, events = false, limits = false;
  QString from;
  SeriesProgression::Options options;
  bool seriesOptions = false;
  QString pdf, analysis;
  QStringList paths;
  for (int i = 1; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    const auto value = [&](QString& into) {
      if (i + 1 >= argc) return false;
      into = QString::fromLocal8Bit(argv[++i]);
      return true;
    };
    QString v;
    bool ok = true;
    if (a == u"--help" || a == u"-h") {
      std::cout << kUsage;
      return 0;
    } else if (a == u"--points") {
      points = true;
    } else if (a == u"--series") {
      series = true;
    } else if (a == u"--events") {
      events = true;
    } else if (a == u"--limits") {
      limits = true;
    } else if (a == u"--from") {
      if (!value(from) || from.isEmpty()) return Fail("--from wants a file name");
    } else if (a == u"--permutations") {
      ok = value(v);
      options.permutations = v.toInt(&ok);
      if (!ok || options.permutations < 0 || options.permutations > 10'000'000)
        return Fail("--permutations wants a number 0 to 10000000");
    } else if (a == u"--seed") {
      ok = value(v);
      options.seed = v.toULongLong(&ok);
      if (!ok) return Fail("--seed wants a non-negative number");
    } else if (a == u"--values") {
      if (!value(v) || (v != u"td" && v != u"sensitivity")) return Fail("--values wants td or sensitivity");
      options.values = v == u"td" ? PointwiseRegression::Values::kTotalDeviation : PointwiseRegression::Values::kSensitivity;
      seriesOptions = true;
    } else if (a == u"--all-fields") {
      options.allFields = true;
      seriesOptions = true;
    } else if (a == u"--pdf") {
      if (!value(pdf) || pdf.isEmpty()) return Fail("--pdf wants a file name");
    } else if (a == u"--analysis") {
      if (!value(analysis)) return Fail("--analysis wants single, odos or trend");
    } else if (a.startsWith(u'-') && a.size() > 1) {
      std::cerr << kUsage;
      return Fail("unknown option " + Local(a));
    } else {
      paths << a;
    }
  }
  if ((limits || !from.isEmpty()) && (!events || !paths.isEmpty() || points || series || !pdf.isEmpty()))
    return Fail("--limits and --from go with --events alone");
  if (!from.isEmpty() && !limits) return Fail("--from goes with --limits");
  if (limits) return PrintLimits(from);
  if (events && (points || series || !pdf.isEmpty() || seriesOptions))
    return Fail("--events goes with none of --points, --series, --pdf");
  if (paths.isEmpty()) {
    std::cerr << kUsage;
    return 2;
  }
  if (!pdf.isEmpty() && analysis != u"single" && analysis != u"odos" && analysis != u"trend")
    return Fail("--pdf wants --analysis single, odos or trend");
  if (pdf.isEmpty() && !analysis.isEmpty()) return Fail("--analysis goes with --pdf");
  if (!pdf.isEmpty() && (series || points)) return Fail("--pdf goes with neither --series nor --points");
  if (seriesOptions && !series) return Fail("--values and --all-fields go with --series");
  std::vector<ExaminationRecord> records;
  for (const QString& path : paths) {
    std::string error;
    const std::optional<ExaminationRecord> r = ReadRecord(path, error);
    if (!r) return Fail(error);
    records.push_back(*r);
  }
  if (!pdf.isEmpty()) return RenderPdf(records, analysis, pdf);
  if (series)
    return PrintOneEye(records, "--series", [&](const std::vector<const ExaminationRecord*>& s) { return PrintSeries(s, options); });
  if (events) return PrintOneEye(records, "--events", [](const std::vector<const ExaminationRecord*>& s) { return PrintEvents(s); });
  if (points) PrintPoints(records, paths);
  else PrintRecords(records);
  std::cout.flush();
  return std::cout ? 0 : 1;
}
