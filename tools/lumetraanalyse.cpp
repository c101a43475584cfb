// lumetra-analyse: the analyses of examination record files as CSV on standard
// output, and their printouts as PDF, without a display.
#include "controls/analysis/fieldanalysis.h"
#include "controls/analysis/normativeanalysis.h"
#include "controls/analysis/seriesprogression.h"
#include "controls/analysis/visualfieldindex.h"
#include "exam/examinationrecord.h"
#include "platform/system/uitext.h"
#include "platform/system/toollanguage.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

// Parses one command line, checks which options may go together, loads the named record files into
// memory and hands them to a single output path. The three functions declared here are defined
// outside this code and return the exit status, as PrintSeries does. The limits branch runs before
// any record is read, while the others need every file to pass ReadRecord first. Series and event
// analyses both go through PrintOneEye, which refuses mixed eyes and sorts by test time. Errors go
// through Fail to standard error with status 2, so standard output carries just the CSV or the
// help text.
int RenderPdf(const std::vector<ExaminationRecord>& records, const QString& analysis, const QString& out);
int PrintLimits(const QString& from);
int PrintEvents(const std::vector<const ExaminationRecord*>& series);

namespace {

// The usage, printed by --help and after a command line it cannot take.
QString UsageText() {
  // This text repeats by hand the option names parsed in main and the column names printed by the
  // functions below. A change to either has to be made here too.
  return UI_TR("Lumetra",
      "Bruk: lumetra-analyse [--points] POST...\n"
      "      lumetra-analyse --series [--values td|sensitivity] [--all-fields] [--permutations N]\n"
      "                      [--seed S] POST...\n"
      "      lumetra-analyse --events POST...\n"
      "      lumetra-analyse --events --limits [--from RETEST.csv]\n"
      "      lumetra-analyse --pdf UT --analysis single|odos|trend POST...\n"
      "  Leser filer med undersøkelsesposter (15200 byte hver) og skriver CSV til standard ut.\n"
      "  Standard: én rad per post: eye, date, time, age, ms, mtd, gh, md, md_level, psd,\n"
      "    psd_level, vfi. ms og mtd er postens egne (normal PointBaseNorm); gh, md og psd\n"
      "    kommer fra den normative 24-2-modellen (tomme der den ikke dekker noe punkt eller alderen\n"
      "    er ukjent; nivåer bare for et fullstendig 24-2-felt). vfi er synsfeltindeksen i %\n"
      "    (Bengtsson & Heijl 2008, fem eksentrisitetsområder), bare for et fullstendig 24-2-felt\n"
      "    med kjent alder.\n"
      "  --points  én rad per punkt modellen dekker: record, x, y, sensitivity, td, td_level,\n"
      "    pd, pd_level, vfi_percent, vfi_weight (x og y i grader slik de er registrert).\n"
      "  Et nivå er det minste av 0.5, 1, 2, 5 (%) som verdien passerer den normative grensen for,\n"
      "    100 når ingen, tomt ved en blindflekkposisjon.\n"
      "  --series  postene er én serie av ett øye (ordnet etter testdato og -tid):\n"
      "    punktvis lineær regresjon, én rad per posisjon (x, y, stigning i dB/år, ensidig\n"
      "    p), så en tom linje og PoPLR som poplr_s, poplr_p, permutations, med synsfelt-\n"
      "    indeksen mot alder: vfi_fields, vfi_slope (%/år), vfi_slope_ci_low og\n"
      "    vfi_slope_ci_high (tosidig 95 %), vfi_p_one_sided (for en nedgang) og\n"
      "    vfi_projected_5y (% fem år etter det siste feltet; tomt under 5 felt eller 2 år).\n"
      "  --values td|sensitivity  det regresjonen kjører på: totalavvik fra den normative\n"
      "    24-2-modellen (standard; felt uten kjent alder utelates) eller sensitiviteten.\n"
      "  --all-fields  også upålitelige felt (standard: utelatt, slik trendanalysen gjør).\n"
      "  --permutations N  besøksrekkefølger for PoPLR (standard 5000); --seed S  deres frø.\n"
      "  --events  postene er én serie av ett øye: hendelsesbasert progresjon på mønster-\n"
      "    avviket til 24-2-feltet mot test-retest-grenser, én rad per felt i testrekkefølge:\n"
      "    date, time, role (baseline, followup, unreliable), flagged (de flaggede posisjonene i en\n"
      "    oppfølging som «x y» i grader slik de er registrert, skilt med ;), state (den høyeste\n"
      "    hendelsen nådd til da: tom, possible, likely).\n"
      "  --events --limits  test-retest-grensene som bin_low, bin_high, pairs, limit (dB);\n"
      "    --from RETEST.csv beregner dem fra en tabell over retest-felt (id, eye, date, time,\n"
      "    age, type, fpr, fnr, fl, duration, l1..l54) i stedet for å skrive ut de medfølgende.\n"
      "  --pdf UT --analysis single|odos|trend  lager utskriften av analysen til UT:\n"
      "    single: den første posten; odos: et høyre og et venstre øye; trend: ett øyes serie.\n"
      "  Avslutningsstatus: 0 ved suksess, 2 for gale argumenter eller en fil som ikke er en post.\n");
}

// Returns the status as well as printing, so a caller can report and leave in one statement:
// return Fail(...).
int Fail(const QString& message) {
  std::cerr << "lumetra-analyse: " << message.toStdString() << '\n';
  return 2;
}

// Gives a path back in the local 8-bit encoding main decoded it from.
std::string Local(const QString& s) { return s.toLocal8Bit().toStdString(); }

// A CSV field: quoted when it holds a separator, quote or line break.
std::string Field(const std::string& s) {
  // A plain value goes out unchanged. Otherwise it is wrapped in quotes and each inner quote is
  // doubled: a"b,c becomes "a""b,c".
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + '"';
}

std::string Number(double v) {
  // NaN and infinity become an empty field, which is how the CSV marks a missing figure. Ten
  // significant digits are printed without trailing zeros, so 100.0 gives 100, and the longest
  // result, with sign and exponent, stays well within 32 characters.
  if (!std::isfinite(v)) return {};
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.10g", v);
  return buffer;
}

// Goes through Number, so a level whose percentage is not finite also prints as an empty field.
std::string Level(ProbabilityLevel level) { return Number(LevelPercent(level)); }

// A record file, or the reason it is not one.
std::optional<ExaminationRecord> ReadRecord(const QString& path, QString& error) {
  // Tests run from cheap to specific: the file opens, its length is exact, then a few fields are
  // plausible. On failure the reason is left in error and nothing is returned; on success error is
  // untouched.
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    error = UI_TR("Lumetra", "%1: kan ikke leses (%2)").arg(path, f.errorString());
    return std::nullopt;
  }
  // Asks for one byte more than a record. A file of exactly 15200 bytes returns 15200, while a
  // longer one returns 15201 and is refused below without being read whole.
  const QByteArray bytes = f.read(sizeof(ExaminationRecord) + 1);
  if (bytes.size() < static_cast<qsizetype>(sizeof(ExaminationRecord))) {
    error = UI_TR("Lumetra", "%1: avkortet: %2 av 15200 byte").arg(path).arg(bytes.size());
    return std::nullopt;
  }
  if (bytes.size() > static_cast<qsizetype>(sizeof(ExaminationRecord))) {
    error = UI_TR("Lumetra", "%1: ikke en undersøkelsespost (lengre enn 15200 byte)").arg(path);
    return std::nullopt;
  }
  ExaminationRecord r;
  // The length checks above guarantee that the buffer holds exactly sizeof r bytes. Copying into a
  // real object also avoids reading the record through a pointer that may not be aligned for it.
  std::memcpy(&r, bytes.constData(), sizeof r);
  // Both are read as signed 16-bit values, so the bits FFFF count as -1 and fail the points < 0
  // test below.
  const int eye = std::int16_t(r.TestIdfEye), points = std::int16_t(r.PtNrMax);
  const int month = r.TestIdfTestDateMonth, day = r.TestIdfTestDateDay, year = r.TestIdfTestDateYear;
  // Guards later code: Eye relies on there being two possible letters, and the point count cannot
  // exceed the slots in the record. Each part of the date is tested by itself, and a year below
  // 100, such as 21, is refused.
  if ((eye != 'D' && eye != 'S') || points < 0 || points > ExaminationRecord::kPointSlots || month < 1 ||
      month > 12 || day < 1 || day > 31 || year < 100) {
    error = UI_TR("Lumetra", "%1: ikke en undersøkelsespost (øye, testdato eller antall punkter utenfor området)").arg(path);
    return std::nullopt;
  }
  return r;
}

// Anything other than S reads as the right eye, which holds because ReadRecord lets through D and
// S alone.
std::string Eye(const ExaminationRecord& r) { return std::int16_t(r.TestIdfEye) == 'S' ? "OS" : "OD"; }

std::string Date(const ExaminationRecord& r) {
  char b[32];
  // Zero padding keeps the width fixed, so 7 March 2021 prints as 2021-03-07 and dates sort
  // correctly as text.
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

// Tuples compare from the first element on, so the parts must stay in order from year to second.
// 2020-12-31 23:00 then comes before 2021-01-01 08:00, though its month, day and hour are larger.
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
    // Levels need a complete field as well as a valid analysis. A field the model covers in part
    // therefore still prints gh, md and psd, but leaves md_level and psd_level empty.
    const bool levels = a.valid && a.complete;
    // Each group of columns has its own condition: ms and mtd need at least one counted point, the
    // model's figures need a valid analysis, and vfi needs a valid index. A row keeps its twelve
    // columns whichever are missing.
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
      // At a blind spot the deviations and their levels stay empty, but the position and measured
      // sensitivity are still printed.
      const bool figures = a.valid && !p.blindSpot;
      // Matches by slot rather than by position in the list, so the two lists need not run in
      // parallel. A point without an entry leaves both vfi columns empty.
      const auto location = std::find_if(vfi.locations.begin(), vfi.locations.end(),
                                         [&](const VisualFieldIndex::Location& l) { return l.slot == p.slot; });
      const bool indexed = location != vfi.locations.end();
      // The index i serves both lists: main adds one record per path in the same order and stops
      // at the first file it cannot read.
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
int PrintOneEye(std::vector<ExaminationRecord> records, const QString& option, Analysis analysis) {
  // With no records the predicate is not called, so records[0] is not touched.
  if (std::any_of(records.begin(), records.end(), [&](const ExaminationRecord& r) { return Eye(r) != Eye(records[0]); }))
    return Fail(UI_TR("Lumetra", "%1: postene er ikke alle av ett øye").arg(option));
  // Sorts this function's own copy, so the caller's order is kept. Records with the same date and
  // time stay in command-line order.
  std::stable_sort(records.begin(), records.end(),
                   [](const ExaminationRecord& a, const ExaminationRecord& b) { return Moment(a) < Moment(b); });
  std::vector<const ExaminationRecord*> series;
  // The pointers are taken after the sort, since sorting moves the contents under them. They point
  // into the local copy and end with this call, so the analysis must not keep them.
  for (const ExaminationRecord& r : records) series.push_back(&r);
  return analysis(series);
}

int PrintSeries(const std::vector<const ExaminationRecord*>& series, const SeriesProgression::Options& options) {
  const SeriesProgression progression = SeriesProgression::Of(series, options);
  const PointwiseRegression& plr = progression.plr;
  // Tested before the first line is printed, so a refused series leaves standard output empty. The
  // message names the exclusions that were in force, as they may explain why too few fields
  // remained.
  if (!plr.valid)
    return Fail(UI_TR("Lumetra", "--series: ingen regresjon (minst tre felt på ulike dager med felles 24-2-posisjoner%1%2)")
                    .arg(options.allFields ? QString() : UI_TR("Lumetra", ", upålitelige felt utelatt"),
                         options.values == PointwiseRegression::Values::kTotalDeviation
                             ? UI_TR("Lumetra", ", alderen kjent")
                             : QString()));
  std::cout << "x,y,slope,p\n";
  for (const PointwiseRegression::Location& l : plr.locations)
    std::cout << l.x << ',' << l.y << ',' << Number(l.fit.slope) << ',' << Number(l.p) << '\n';
  const Poplr& poplr = progression.poplr;
  const VfiTrend& vfi = progression.vfiTrend;
  // The interval is symmetric about the slope: a slope of -1.5 with a half width of 0.4 prints
  // -1.9 and -1.1. Both limits are left empty when the fit is not valid.
  const double half = vfi.SlopeHalfWidth95();
  // The leading line break makes the blank line that separates the two tables. The projection has
  // its own condition, so it can be empty beside a printed slope.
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
  // A printout is rendered by the charts: widgets, offscreen, for --pdf only.
  bool widgets = false;
  // A scan ahead of the real parsing, because the kind of application object must be known before
  // one is created.
  for (int i = 1; i < argc; ++i) widgets = widgets || std::strcmp(argv[i], "--pdf") == 0;
  // Declared before the application, so it is destroyed after it and the directory outlasts
  // anything that uses it.
  QTemporaryDir runtime;  // private (0700), for a session without one
  if (widgets) {
    // Both variables must be set before QApplication is constructed, which is when the platform
    // plugin is chosen. A value the user has already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
      qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  }
  // Qt gets an argument list holding just the program name, so it does not pick out options of its
  // own from the user's. It keeps references to these variables, so they must live as long as the
  // application.
  int appArgc = 1;
  char name[] = "lumetra-analyse";
  char* appArgv[] = {name, nullptr};
  const std::unique_ptr<QCoreApplication> application = widgets ? std::make_unique<QApplication>(appArgc, appArgv)
                                                                 : std::make_unique<QCoreApplication>(appArgc, appArgv);
  UiTranslation translation;  // every line and the printout in the locale's language
  InstallToolLanguage(translation);
  bool points = false, series = false, events = false, limits = false;
  QString from;
  SeriesProgression::Options options;
  bool seriesOptions = false;
  QString pdf, analysis;
  QStringList paths;
  for (int i = 1; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    // Takes the following word, whatever it looks like, and moves i onto it so the loop does not
    // parse it again. With --seed 7 at i = 1 it reads argv[2], and parsing goes on at 3. At the
    // end of the line it returns false and leaves i alone.
    const auto value = [&](QString& into) {
      if (i + 1 >= argc) return false;
      into = QString::fromLocal8Bit(argv[++i]);
      return true;
    };
    QString v;
    bool ok = true;
    if (a == u"--help" || a == u"-h") {
      std::cout << UsageText().toStdString();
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
      // An empty name is refused because the checks after the loop read an empty string as option
      // not given. The same holds for --pdf.
      if (!value(from) || from.isEmpty()) return Fail(UI_TR("Lumetra", "--from vil ha et filnavn"));
    } else if (a == u"--permutations") {
      ok = value(v);
      // The conversion overwrites ok, but a missing value is still caught: v is then empty, which
      // does not convert. --seed works the same way.
      options.permutations = v.toInt(&ok);
      if (!ok || options.permutations < 0 || options.permutations > 10'000'000)
        return Fail(UI_TR("Lumetra", "--permutations vil ha et tall fra 0 til 10000000"));
    } else if (a == u"--seed") {
      ok = value(v);
      options.seed = v.toULongLong(&ok);
      if (!ok) return Fail(UI_TR("Lumetra", "--seed vil ha et ikke-negativt tall"));
    } else if (a == u"--values") {
      if (!value(v) || (v != u"td" && v != u"sensitivity")) return Fail(UI_TR("Lumetra", "--values vil ha td eller sensitivity"));
      options.values = v == u"td" ? PointwiseRegression::Values::kTotalDeviation : PointwiseRegression::Values::kSensitivity;
      // Records that a regression option was given, since the option values alone cannot be told
      // from the defaults.
      seriesOptions = true;
    } else if (a == u"--all-fields") {
      options.allFields = true;
      seriesOptions = true;
    } else if (a == u"--pdf") {
      if (!value(pdf) || pdf.isEmpty()) return Fail(UI_TR("Lumetra", "--pdf vil ha et filnavn"));
    } else if (a == u"--analysis") {
      if (!value(analysis)) return Fail(UI_TR("Lumetra", "--analysis vil ha single, odos eller trend"));
    } else if (a.startsWith(u'-') && a.size() > 1) {
      std::cerr << UsageText().toStdString();
      return Fail(UI_TR("Lumetra", "ukjent valg %1").arg(a));
    } else {
      // A lone dash also lands here, as the test above wants more than one character. A file whose
      // name starts with a dash must be given as ./-name.
      paths << a;
    }
  }
  // Combinations are checked after the loop, so the order of options on the command line does not
  // matter.
  if ((limits || !from.isEmpty()) && (!events || !paths.isEmpty() || points || series || !pdf.isEmpty()))
    return Fail(UI_TR("Lumetra", "--limits og --from hører bare sammen med --events"));
  if (!from.isEmpty() && !limits) return Fail(UI_TR("Lumetra", "--from hører sammen med --limits"));
  // Must come before the test for missing files, because printing the limits takes none.
  if (limits) return PrintLimits(from);
  if (events && (points || series || !pdf.isEmpty() || seriesOptions))
    return Fail(UI_TR("Lumetra", "--events hører ikke sammen med --points, --series eller --pdf"));
  if (paths.isEmpty()) {
    std::cerr << UsageText().toStdString();
    return 2;
  }
  // Also catches --pdf without --analysis, since analysis is then still empty.
  if (!pdf.isEmpty() && analysis != u"single" && analysis != u"odos" && analysis != u"trend")
    return Fail(UI_TR("Lumetra", "--pdf vil ha --analysis single, odos eller trend"));
  if (pdf.isEmpty() && !analysis.isEmpty()) return Fail(UI_TR("Lumetra", "--analysis hører sammen med --pdf"));
  if (!pdf.isEmpty() && (series || points))
    return Fail(UI_TR("Lumetra", "--pdf hører verken sammen med --series eller --points"));
  if (seriesOptions && !series) return Fail(UI_TR("Lumetra", "--values og --all-fields hører sammen med --series"));
  // All files are loaded before anything is printed, so an unreadable third file ends the run
  // without rows for the first two.
  std::vector<ExaminationRecord> records;
  for (const QString& path : paths) {
    QString error;
    const std::optional<ExaminationRecord> r = ReadRecord(path, error);
    if (!r) return Fail(error);
    records.push_back(*r);
  }
  if (!pdf.isEmpty()) return RenderPdf(records, analysis, pdf);
  if (series)
    return PrintOneEye(records, u"--series"_s, [&](const std::vector<const ExaminationRecord*>& s) { return PrintSeries(s, options); });
  if (events) return PrintOneEye(records, u"--events"_s, [](const std::vector<const ExaminationRecord*>& s) { return PrintEvents(s); });
  if (points) PrintPoints(records, paths);
  else PrintRecords(records);
  // Flushing here brings out a write error, such as a full disk, while the status can still report
  // it: the stream then tests false and the result is 1.
  std::cout.flush();
  return std::cout ? 0 : 1;
}
