#include "exam/examinationrecord.h"
#include "tests/platform/localeenvironment.h"
#include "tests/controls/referencedata.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using referencedata::Csv;

namespace {

struct AnalyseRun {
  // -1 after a crash, so that a crash cannot pass for the 0 or 2 the tests expect.
  int exitCode;
  QString out;
  QString err;
};

AnalyseRun Analyse(const QStringList& args) {
  QProcess p;
  p.setProcessEnvironment(EnglishEnvironment());
  p.start(QStringLiteral(LUMETRA_ANALYSE), args);
  p.waitForFinished(120000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
  // The file is closed as f leaves scope, so all bytes are on disk before a caller hands the path
  // to the program.
  return path;
}

// The file format is the memory image of the struct, so its size has to be the 15200 bytes named
// in the truncation messages further down.
QByteArray Bytes(const ExaminationRecord& r) { return QByteArray(reinterpret_cast<const char*>(&r), sizeof r); }

// The fields of the small reference set as record files (true orientation),
// keyed eye|date|time, in file order.
struct Files {
  // Owns the record files and removes them with the object, so it must outlive every run that
  // reads them.
  QTemporaryDir dir;
  QStringList paths;
  QStringList keys;
  // The same paths in file order, split by the eye column, "OD" or "OS".
  QMap<QString, QStringList> byEye;
};

void WriteReferenceFields(Files& files) {
  const auto map = referencedata::Map();
  int n = 0;
  for (const QStringList& row : Csv(u"vfpwgSunyiu24d2.csv"_s)) {
    const ExaminationRecord r = referencedata::Record(row, map, referencedata::Orientation::True);
    // The number is padded to two digits: the fourth row becomes "field 03.rec".
    const QString path = Write(files.dir, u"field %1.rec"_s.arg(n++, 2, 10, QChar(u'0')), Bytes(r));
    files.paths << path;
    files.keys << row[1] + u'|' + row[2] + u'|' + row[3];
    files.byEye[row[1]] << path;
  }
}

const QString kSeriesSummary =
    u"poplr_s,poplr_p,permutations,vfi_fields,vfi_slope,vfi_slope_ci_low,vfi_slope_ci_high,vfi_p_one_sided,"
    "vfi_projected_5y"_s;

// Blank lines are dropped, so the closing newline gives no row, but empty cells are kept: "a,,b"
// gives three cells. There is no quoting, so a cell must not hold a comma.
QList<QStringList> Rows(const QString& csv) {
  QList<QStringList> rows;
  for (const QString& line : csv.split(u'\n'))
    if (!line.isEmpty()) rows << line.split(u',');
  return rows;
}

}  // namespace

TEST(LumetraAnalyse, RecordRowsMatchTheReference) {
  Files files;
  WriteReferenceFields(files);
  ASSERT_EQ(files.paths.size(), 42);
  const AnalyseRun run = Analyse(files.paths);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QList<QStringList> rows = Rows(run.out);
  ASSERT_EQ(rows.size(), files.paths.size() + 1);
  EXPECT_EQ(rows[0].join(u','), u"eye,date,time,age,ms,mtd,gh,md,md_level,psd,psd_level,vfi"_s);
  QMap<QString, QStringList> out;
  for (qsizetype i = 1; i < rows.size(); ++i) out[rows[i][0] + u'|' + rows[i][1] + u'|' + rows[i][2]] = rows[i];
  int checked = 0;
  for (const QStringList& e : Csv(u"expected_normative_per_field.csv"_s)) {
    const QStringList& r = out[e[2] + u'|' + e[3] + u'|' + e[4]];
    ASSERT_EQ(r.size(), 12) << e[3].toStdString();
    EXPECT_EQ(r[3].toDouble(), e[5].toDouble());
    EXPECT_NEAR(r[6].toDouble(), e[6].toDouble(), 1e-6);
    EXPECT_NEAR(r[7].toDouble(), e[7].toDouble(), 1e-6);
    EXPECT_EQ(r[8], e[8]);
    EXPECT_NEAR(r[9].toDouble(), e[9].toDouble(), 1e-6);
    EXPECT_EQ(r[10], e[10]);
    ++checked;
  }
  EXPECT_EQ(checked, 42);
  int msChecked = 0;
  for (const QStringList& e : Csv(u"expected_ms_per_field.csv"_s)) {
    if (e[0] != u"vfpwgSunyiu24d2"_s) continue;
    const auto it = std::find_if(out.begin(), out.end(), [&](const QStringList& r) { return r[0] == e[2] && r[1] == e[3]; });
    ASSERT_NE(it, out.end());
    EXPECT_NEAR(it->at(4).toDouble(), e[5].toDouble(), 1e-6);
    ++msChecked;
  }
  EXPECT_EQ(msChecked, 42);
}

TEST(LumetraAnalyse, PointRowsAndTheSeries) {
  Files files;
  WriteReferenceFields(files);
  ASSERT_EQ(files.paths.size(), 42);
  const AnalyseRun points = Analyse({u"--points"_s, files.paths[0], files.paths.last()});
  ASSERT_EQ(points.exitCode, 0) << points.err.toStdString();
  QList<QStringList> rows;
  for (const QString& line : points.out.split(u'\n'))  // file names hold a space, no comma
    if (!line.isEmpty()) rows << line.split(u',');
  ASSERT_EQ(rows.size(), 1 + 2 * 54);
  EXPECT_EQ(rows[0].join(u','), u"record,x,y,sensitivity,td,td_level,pd,pd_level,vfi_percent,vfi_weight"_s);
  const QStringList expected = Csv(u"expected_normative_per_field.csv"_s).first();
  const QStringList td = expected[11].split(u' '), tdLevel = expected[12].split(u' ');
  for (int loc = 0; loc < 54; ++loc) {
    const QStringList& r = rows[1 + loc];
    EXPECT_EQ(r[0], files.paths[0]);
    if (td[loc] == u"NA"_s) {
      EXPECT_TRUE(r[4].isEmpty() && r[5].isEmpty());
      continue;
    }
    EXPECT_NEAR(r[4].toDouble(), td[loc].toDouble(), 1e-6);
    EXPECT_EQ(r[5], tdLevel[loc]);
  }
  // The last field is a left eye, recorded in true orientation.
  EXPECT_EQ(rows[1 + 54][1], u"9"_s);

  // The left eye as one series, in shuffled file order.
  QStringList os = files.byEye[u"OS"_s];
  std::reverse(os.begin(), os.end());
  const QStringList raw{u"--series"_s, u"--values"_s, u"sensitivity"_s, u"--permutations"_s, u"2000"_s, u"--seed"_s, u"5"_s};
  const AnalyseRun series = Analyse(raw + os);
  ASSERT_EQ(series.exitCode, 0) << series.err.toStdString();
  const QStringList blocks = series.out.split(u"\n\n"_s);
  ASSERT_EQ(blocks.size(), 2);
  const QList<QStringList> plr = Rows(blocks[0]), poplr = Rows(blocks[1]);
  ASSERT_EQ(plr.size(), 53);
  EXPECT_EQ(plr[0].join(u','), u"x,y,slope,p"_s);
  ASSERT_EQ(poplr.size(), 2);
  EXPECT_EQ(poplr[0].join(u','), kSeriesSummary);
  EXPECT_EQ(poplr[1][2], u"2000"_s);
  int seriesChecked = 0;
  for (const QStringList& e : Csv(u"expected_poplr.csv"_s)) {
    if (e[1] != u"sample1"_s || e[2] != u"OS"_s) continue;
    ++seriesChecked;
    EXPECT_NEAR(poplr[1][0].toDouble(), e[4].toDouble(), 1e-6);
    EXPECT_NEAR(poplr[1][1].toDouble(), e[5].toDouble(), 0.03);
    const QStringList slope = e[7].split(u' ');
    const auto map = referencedata::Map();
    int row = 1;
    for (int loc = 0; loc < 54; ++loc) {
      if (map[static_cast<std::size_t>(loc)].bs) continue;
      EXPECT_EQ(plr[row][0].toInt(), -map[static_cast<std::size_t>(loc)].x);  // as recorded
      EXPECT_NEAR(plr[row][2].toDouble(), slope[loc].toDouble(), 1e-6);
      ++row;
    }
  }
  EXPECT_EQ(seriesChecked, 1);
  // Same seed, same p.
  EXPECT_EQ(Analyse(raw + os).out, series.out);
  const AnalyseRun mixed = Analyse(QStringList{u"--series"_s} + files.paths);
  EXPECT_EQ(mixed.exitCode, 2);
  EXPECT_TRUE(mixed.err.contains(u"one eye"_s));
}

namespace {

// P(T <= t) for Student's t by Simpson's rule over the density: on [0, |t|] near
// the centre, over the tail through x = -|t| / u, u in (0, 1], beyond.
double TCdf(double t, double dof) {
  // The gamma functions are divided as logarithms, which keeps them from overflowing at many
  // degrees of freedom.
  const double c = std::exp(std::lgamma((dof + 1) / 2) - std::lgamma(dof / 2)) / std::sqrt(dof * M_PI);
  const auto density = [&](double x) { return c * std::pow(1 + x * x / dof, -(dof + 1) / 2); };
  const auto simpson = [](const auto& f, double a, double b) {
    // Simpson's rule needs an even number of intervals; the inner nodes then weigh 4, 2, 4 and so
    // on, ending with 4.
    const int n = 4000;
    const double h = (b - a) / n;
    double sum = f(a) + f(b);
    for (int i = 1; i < n; ++i) sum += f(a + i * h) * (i % 2 ? 4 : 2);
    return sum * h / 3;
  };
  const double a = std::fabs(t);
  double lower;  // P(T <= -|t|)
  if (a < 1) {
    lower = 0.5 - simpson(density, 0.0, a);
  } else {
    // At u = 0 the expression would divide by zero, so its limit is given instead: 1 / (pi * a)
    // for one degree of freedom, 0 for more.
    lower = simpson([&](double u) { return u <= 0 ? (dof == 1 ? 1 / (M_PI * a) : 0.0) : density(-a / u) * a / (u * u); },
                    0.0, 1.0);
  }
  // The density is symmetric, so a positive t takes the complement: 0.25 below -1 becomes 0.75
  // below 1.
  return t < 0 ? lower : 1 - lower;
}

struct Expected {
  std::vector<double> slope, p;  // per non-blind-spot location, in l1..l54 order
  double s = 0;
};

// Total deviation of every field from the normative table and the data's own age, its OLS
// line at each location against days / 365.25, the one-sided p and S = -sum ln p.
Expected TdRegression(const QList<QStringList>& rows) {
  const QList<QStringList> model = Csv(u"normative_24d2_locations.csv"_s);
  Expected e;
  // The rows must not be empty. The first one is only the origin of the time axis; another origin
  // would leave the slopes unchanged.
  const QDate first = QDate::fromString(rows.front()[2], Qt::ISODate);
  std::vector<double> years;
  for (const QStringList& r : rows) years.push_back(first.daysTo(QDate::fromString(r[2], Qt::ISODate)) / 365.25);
  const double n = static_cast<double>(rows.size());
  for (int loc = 0; loc < 54; ++loc) {
    const QStringList& m = model[loc];
    // Skipping the blind spot keeps the results in step with the program's rows, where entry i
    // stands in row i + 1.
    if (m[3] == u"1"_s) continue;
    std::vector<double> td;
    // Negative sensitivities count as 0 before the norm for the age, m[4] + m[5] * age, is
    // subtracted: -2 against a norm of 30 gives -30, not -32.
    for (const QStringList& r : rows)
      td.push_back(std::max(0.0, r[10 + loc].toDouble()) - (m[4].toDouble() + m[5].toDouble() * r[4].toDouble()));
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < td.size(); ++i) mx += years[i] / n, my += td[i] / n;
    double sxx = 0, sxy = 0, syy = 0;
    for (std::size_t i = 0; i < td.size(); ++i) {
      sxx += (years[i] - mx) * (years[i] - mx);
      sxy += (years[i] - mx) * (td[i] - my);
      syy += (td[i] - my) * (td[i] - my);
    }
    const double slope = sxy / sxx, rss = syy - slope * sxy;
    // Residuals that vanish against the spread would make t a division by zero. A perfect fall
    // then gets p = 0, and a flat or rising line p = 1. Otherwise the lower tail makes p small for
    // a falling slope.
    const double p = rss <= 1e-12 * syy ? (slope < 0 ? 0 : 1) : TCdf(slope / std::sqrt(rss / (n - 2) / sxx), n - 2);
    e.slope.push_back(slope);
    e.p.push_back(p);
    e.s -= std::log(p);
  }
  return e;
}

}  // namespace

// By default the series runs on total deviation over the reliable fields: the slopes, p and S
// of an own regression on TD computed from the normative table; an unreliable field is left
// out unless --all-fields.
TEST(LumetraAnalyse, SeriesOnTotalDeviationOverTheReliableFields) {
  QList<QStringList> rows = Csv(u"vfpwgSunyiu24d2.csv"_s);
  ASSERT_FALSE(rows.isEmpty()) << "no reference data";
  const auto map = referencedata::Map();
  for (const QString& eye : {u"OD"_s, u"OS"_s}) {
    SCOPED_TRACE(eye.toStdString());
    QList<QStringList> series;
    for (const QStringList& r : rows)
      if (r[1] == eye) series << r;
    std::sort(series.begin(), series.end(), [](const QStringList& a, const QStringList& b) {
      return a[2] + a[3] < b[2] + b[3];
    });
    QTemporaryDir dir;
    QStringList paths;
    for (const QStringList& r : series)
      paths << Write(dir, u"f%1.rec"_s.arg(paths.size()),
                     Bytes(referencedata::Record(r, map, referencedata::Orientation::True)));
    const AnalyseRun run = Analyse(QStringList{u"--series"_s, u"--permutations"_s, u"300"_s} + paths);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList blocks = run.out.split(u"\n\n"_s);
    ASSERT_EQ(blocks.size(), 2);
    const QList<QStringList> plr = Rows(blocks[0]), poplr = Rows(blocks[1]);
    EXPECT_EQ(plr[0].join(u','), u"x,y,slope,p"_s);
    EXPECT_EQ(poplr[0].join(u','), kSeriesSummary);
    const Expected e = TdRegression(series);
    ASSERT_EQ(plr.size(), static_cast<qsizetype>(e.slope.size()) + 1);
    for (std::size_t i = 0; i < e.slope.size(); ++i) {
      EXPECT_NEAR(plr[static_cast<qsizetype>(i) + 1][2].toDouble(), e.slope[i], 1e-9) << i;
      EXPECT_NEAR(std::log(plr[static_cast<qsizetype>(i) + 1][3].toDouble()), std::log(e.p[i]), 1e-6) << i;
    }
    EXPECT_NEAR(poplr[1][0].toDouble(), e.s, 1e-5 * e.s);
    // Normal ageing is no longer progression: TD falls more slowly than the sensitivity.
    const AnalyseRun raw = Analyse(QStringList{u"--series"_s, u"--values"_s, u"sensitivity"_s, u"--permutations"_s,
                                               u"300"_s} + paths);
    ASSERT_EQ(raw.exitCode, 0);
    EXPECT_LT(poplr[1][0].toDouble(), Rows(raw.out.split(u"\n\n"_s)[1])[1][0].toDouble());

    // A field beyond the fixation-loss limit, with every point unseen, in the middle of the series.
    const qsizetype middle = series.size() / 2;
    ExaminationRecord bad = referencedata::Record(series[middle], map, referencedata::Orientation::True);
    bad.TRFixLostHits = 6, bad.TRFixLostTotal = 14;
    for (int i = 0; i < 54; ++i) bad.PointValues[i].PointBasedB1 = 0;
    QStringList withBad = paths;
    withBad[middle] = Write(dir, u"bad.rec"_s, Bytes(bad));
    QStringList without = paths;
    without.removeAt(middle);
    const QStringList args{u"--series"_s, u"--permutations"_s, u"300"_s};
    const AnalyseRun left = Analyse(args + withBad), reference = Analyse(args + without);
    ASSERT_EQ(left.exitCode, 0);
    EXPECT_EQ(left.out, reference.out);
    QList<QStringList> allRows = series;
    for (int i = 0; i < 54; ++i) allRows[middle][10 + i] = u"0"_s;
    const AnalyseRun all = Analyse(args + QStringList{u"--all-fields"_s} + withBad);
    ASSERT_EQ(all.exitCode, 0);
    EXPECT_NEAR(Rows(all.out.split(u"\n\n"_s)[1])[1][0].toDouble(), TdRegression(allRows).s, 1e-5 * e.s);
  }
  // The options belong to the series; a value it does not know is refused.
  QTemporaryDir dir;
  const QString one = Write(dir, u"one.rec"_s, Bytes(referencedata::Record(rows[0], map, referencedata::Orientation::True)));
  EXPECT_EQ(Analyse({u"--values"_s, u"td"_s, one}).exitCode, 2);
  EXPECT_EQ(Analyse({u"--all-fields"_s, one}).exitCode, 2);
  EXPECT_EQ(Analyse({u"--series"_s, u"--values"_s, u"md"_s, one}).exitCode, 2);
}

// The printouts without a display: one page each, with the analysis's text.
TEST(LumetraAnalyse, PrintoutsWithoutADisplay) {
  Files files;
  WriteReferenceFields(files);
  ASSERT_EQ(files.paths.size(), 42);
  const QString lastOd = files.byEye[u"OD"_s].last(), lastOs = files.byEye[u"OS"_s].last();
  const struct {
    QString analysis;
    QStringList records;
  } cases[] = {{u"single"_s, {lastOd}}, {u"odos"_s, {lastOd, lastOs}}, {u"trend"_s, files.byEye[u"OS"_s]}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.analysis.toStdString());
    const QString pdf = files.dir.filePath(c.analysis + u".pdf"_s);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without either variable the program has to choose a platform that needs no screen by itself;
    // a setting inherited from the test's surroundings cannot help it.
    env.remove(u"DISPLAY"_s);
    env.remove(u"QT_QPA_PLATFORM"_s);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(LUMETRA_ANALYSE), QStringList{u"--pdf"_s, pdf, u"--analysis"_s, c.analysis} + c.records);
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The signature a PDF file opens with, so an empty file fails.
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
  }
  // Both eyes wanted for odos, one eye for a trend.
  EXPECT_EQ(Analyse({u"--pdf"_s, files.dir.filePath(u"x.pdf"_s), u"--analysis"_s, u"odos"_s, lastOd}).exitCode, 2);
  EXPECT_EQ(Analyse(QStringList{u"--pdf"_s, files.dir.filePath(u"x.pdf"_s), u"--analysis"_s, u"trend"_s} + files.paths).exitCode, 2);
  // The arguments are valid and only the writing fails, so any code but 0 will do.
  EXPECT_NE(Analyse({u"--pdf"_s, files.dir.filePath(u"no/folder/x.pdf"_s), u"--analysis"_s, u"single"_s, lastOd}).exitCode, 0);
}

// lumetra-analyse and perimeter-sim speak the locale's language as the program
// chooses it (English for a messages locale "en…", Norwegian otherwise): the usage,
// a refusal, and the printout's own page texts alike, never both in one run.
TEST(LumetraAnalyse, EachRunAndItsPrintoutSpeakTheLocalesLanguage) {
  QTemporaryDir dir;
  ExaminationRecord good{};
  good.TestIdfEye = 'D';
  good.TestIdfTestDateYear = 2024, good.TestIdfTestDateMonth = 3, good.TestIdfTestDateDay = 1;
  const QString ok = Write(dir, u"ok.rec"_s, Bytes(good)), cut = Write(dir, u"cut.rec"_s, QByteArray(100, '\0'));
  struct Case {
    const char* name;
    const char* program;
    QStringList args;
    const char* norwegian;
    const char* english;
  } cases[] = {
      {"analyse: an unknown option", LUMETRA_ANALYSE, {u"--bogus"_s}, "ukjent valg --bogus", "unknown option --bogus"},
      {"analyse: the usage", LUMETRA_ANALYSE, {u"--bogus"_s}, "Avslutningsstatus: 0 ved suksess",
       "Exit status: 0 on success"},
      {"analyse: a cut record", LUMETRA_ANALYSE, {cut}, "avkortet: 100 av 15200 byte", "truncated: 100 of 15200 bytes"},
      {"analyse: odos of one eye", LUMETRA_ANALYSE,
       {u"--pdf"_s, dir.filePath(u"x.pdf"_s), u"--analysis"_s, u"odos"_s, ok}, "vil ha et høyre og et venstre øye",
       "wants a right and a left eye"},
      {"sim: no device", PERIMETER_SIM, {u"--device"_s, dir.filePath(u"ingen"_s), u"--demo"_s, u"1"_s},
       "kan ikke åpne", "cannot open"},
      {"sim: the usage", PERIMETER_SIM, {}, "Bruk: perimeter-sim --device ENHET", "Usage: perimeter-sim --device DEV"},
  };
  for (const auto& [lang, english] : {std::pair{"nb_NO.UTF-8", false}, std::pair{"en_GB.UTF-8", true},
                                      std::pair{"C", false}}) {
    const QProcessEnvironment environment = LocaleOf(QString::fromLatin1(lang));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(lang) + ": " + c.name);
      QProcess p;
      p.setProcessEnvironment(environment);
      p.start(QString::fromUtf8(c.program), c.args);
      ASSERT_TRUE(p.waitForFinished(60000));
      const QString said = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
      EXPECT_NE(p.exitCode(), 0);
      EXPECT_TRUE(said.contains(QString::fromUtf8(english ? c.english : c.norwegian))) << said.toStdString();
      EXPECT_FALSE(said.contains(QString::fromUtf8(english ? c.norwegian : c.english))) << said.toStdString();
    }
    // The printout's page footer in the same language.
    const QString pdf = dir.filePath(u"single.pdf"_s);
    QProcess render;
    render.setProcessEnvironment(environment);
    render.start(QStringLiteral(LUMETRA_ANALYSE), {u"--pdf"_s, pdf, u"--analysis"_s, u"single"_s, ok});
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    QProcess text;
    text.start(u"pdftotext"_s, {pdf, u"-"_s});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(page.contains(english ? u"Page 1 of 1"_s : u"Side 1 av 1"_s)) << lang << ": " << page.toStdString();
    EXPECT_FALSE(page.contains(english ? u"Side 1 av 1"_s : u"Page 1 of 1"_s)) << lang;
  }
}

TEST(LumetraAnalyse, BadFilesAndArguments) {
  QTemporaryDir dir;
  ExaminationRecord good{};
  good.TestIdfEye = 'D';
  good.TestIdfTestDateYear = 2024, good.TestIdfTestDateMonth = 3, good.TestIdfTestDateDay = 1;
  const QString ok = Write(dir, u"ok.rec"_s, Bytes(good));
  const struct {
    QByteArray bytes;
    const char* message;
  } bad[] = {
      {Bytes(good).left(15000), "truncated: 15000 of 15200"},
      {QByteArray(), "truncated: 0 of 15200"},
      {Bytes(good) + "x", "not an examination record"},
      {QByteArray(15200, 'a'), "not an examination record"},
  };
  int n = 0;
  for (const auto& b : bad) {
    const QString path = Write(dir, u"bad%1.rec"_s.arg(n++), b.bytes);
    const AnalyseRun run = Analyse({ok, path});
    EXPECT_EQ(run.exitCode, 2) << b.message;
    EXPECT_TRUE(run.err.contains(QString::fromLatin1(b.message))) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
  }
  EXPECT_EQ(Analyse({dir.filePath(u"missing.rec"_s)}).exitCode, 2);
  EXPECT_EQ(Analyse({}).exitCode, 2);
  EXPECT_EQ(Analyse({u"--frobnicate"_s, ok}).exitCode, 2);
  EXPECT_EQ(Analyse({u"--permutations"_s, u"many"_s, ok}).exitCode, 2);
  EXPECT_EQ(Analyse({u"--pdf"_s, dir.filePath(u"x.pdf"_s), ok}).exitCode, 2);  // no --analysis
  EXPECT_EQ(Analyse({u"--pdf"_s, dir.filePath(u"x.pdf"_s), u"--analysis"_s, u"map"_s, ok}).exitCode, 2);
  const AnalyseRun help = Analyse({u"--help"_s});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.contains(u"--series"_s) && help.out.contains(u"--pdf OUT"_s));
  // A record without points or age: empty normative figures, not a failure.
  const AnalyseRun empty = Analyse({ok});
  EXPECT_EQ(empty.exitCode, 0);
  EXPECT_EQ(empty.out, u"eye,date,time,age,ms,mtd,gh,md,md_level,psd,psd_level,vfi\nOD,2024-03-01,00:00:00,,,,,,,,,\n"_s);
  // Two fields are no series.
  EXPECT_EQ(Analyse({u"--series"_s, ok, ok}).exitCode, 2);
}

// The index of hand-worked fields of a 50-year-old (the table's normals rounded up,
// one central location at 10 dB: 100 × 10 / 32.85684 = 30.43506 % with weight 3.29
// of 47.2), per point with --points, and its trend over a series.
TEST(LumetraAnalyse, VisualFieldIndexColumns) {
  QTemporaryDir dir;
  ExaminationRecord defect = referencedata::NormalField(50);
  referencedata::SetPoint(defect, 3, 3, 10);
  ExaminationRecord ten = referencedata::NormalField(50);
  ten.PtNrMax = 40;  // part of the grid: no index
  const QString a = Write(dir, u"a.rec"_s, Bytes(defect)), b = Write(dir, u"b.rec"_s, Bytes(ten));
  const QList<QStringList> rows = Rows(Analyse({a, b}).out);
  ASSERT_EQ(rows.size(), 3);
  EXPECT_NEAR(rows[1][11].toDouble(), 100 - 3.29 * (100 - 30.435063344394) / 47.2, 1e-6);
  EXPECT_EQ(rows[2].size(), 12);
  EXPECT_TRUE(rows[2][11].isEmpty());
  const QList<QStringList> points = Rows(Analyse({u"--points"_s, a}).out);
  ASSERT_EQ(points.size(), 55);
  int checked = 0;
  for (const QStringList& p : points.mid(1)) {
    const int x = p[1].toInt(), y = p[2].toInt();
    if (x == 15 && std::abs(y) == 3) {  // the blind spot has none
      EXPECT_TRUE(p[8].isEmpty() && p[9].isEmpty());
      continue;
    }
    ++checked;
    EXPECT_NEAR(p[8].toDouble(), x == 3 && y == 3 ? 30.435063344394 : 100, 1e-6) << x << ',' << y;
    const double e = std::hypot(x, y);
    EXPECT_EQ(p[9].toDouble(), e < 5 ? 3.29 : e < 10 ? 1.28 : e < 16 ? 0.79 : e < 22 ? 0.57 : 0.45) << x << ',' << y;
  }
  EXPECT_EQ(checked, 52);

  // Six yearly fields from age 50, (3, 3) at 33, 27, 21, 15, 9 and 3 dB: from 27 dB on
  // its PD is beyond the limit and it counts 100 × s / N, N = 35.2966469583 −
  // 0.0487961435666 × age; the slope over the six is then hand-fitted.
  QStringList series;
  std::vector<double> expected;
  for (int k = 0; k < 6; ++k) {
    ExaminationRecord r = referencedata::NormalField(50 + k);
    r.TestIdfTestDateYear = static_cast<std::int16_t>(2018 + k);
    const int db = 33 - 6 * k;
    referencedata::SetPoint(r, 3, 3, db);
    const double normal = 35.2966469583 - 0.0487961435666 * (50 + k);
    expected.push_back(k == 0 ? 100 : 100 - 3.29 * (100 - 100 * db / normal) / 47.2);
    series << Write(dir, u"s%1.rec"_s.arg(k), Bytes(r));
  }
  const AnalyseRun run = Analyse(QStringList{u"--series"_s, u"--permutations"_s, u"10"_s} + series);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QList<QStringList> summary = Rows(run.out.split(u"\n\n"_s)[1]);
  ASSERT_EQ(summary.size(), 2);
  EXPECT_EQ(summary[0].join(u','), kSeriesSummary);
  // The least-squares line of the expected values against age 50 to 55.
  double mean = 0;
  for (double v : expected) mean += v / 6;
  double sxy = 0;
  for (int k = 0; k < 6; ++k) sxy += (k - 2.5) * (expected[static_cast<std::size_t>(k)] - mean);
  const double slope = sxy / 17.5, intercept = mean - slope * 52.5;
  EXPECT_EQ(summary[1][3], u"6"_s);
  EXPECT_NEAR(summary[1][4].toDouble(), slope, 1e-6);
  EXPECT_LT(summary[1][5].toDouble(), slope);
  EXPECT_GT(summary[1][6].toDouble(), slope);
  EXPECT_NEAR(summary[1][5].toDouble() + summary[1][6].toDouble(), 2 * slope, 1e-6);
  EXPECT_LT(summary[1][7].toDouble(), 0.05);
  EXPECT_NEAR(summary[1][8].toDouble(), std::clamp(intercept + slope * 60, 0.0, 100.0), 1e-6);
}

// The shipped test–retest limits are what the tool computes from the retest data in
// the repository, and --limits prints them as shipped.
TEST(LumetraAnalyse, EventLimitsAreTheRetestDataOnes) {
  QFile shipped(QStringLiteral(LUMETRA_SOURCE_DIR "/controls/analysis/retest/retest_limits_24d2.csv"));
  ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
  const QString table = QString::fromUtf8(shipped.readAll());
  const AnalyseRun computed = Analyse({u"--events"_s, u"--limits"_s, u"--from"_s, referencedata::Folder() + u"/vfpwgRetest24d2.csv"_s});
  ASSERT_EQ(computed.exitCode, 0) << computed.err.toStdString();
  EXPECT_EQ(computed.out, table);
  const AnalyseRun printed = Analyse({u"--events"_s, u"--limits"_s});
  EXPECT_EQ(printed.out, table);
  const QList<QStringList> rows = Rows(table);
  ASSERT_EQ(rows.size(), 8);
  EXPECT_EQ(rows[0].join(u','), u"bin_low,bin_high,pairs,limit"_s);
  EXPECT_EQ(rows[1][0], u"-inf"_s);
  EXPECT_EQ(rows[7][1], u"inf"_s);
  // Not a table of fields, and options that do not go together.
  QTemporaryDir dir;
  EXPECT_EQ(Analyse({u"--events"_s, u"--limits"_s, u"--from"_s, Write(dir, u"x.csv"_s, "a,b\n1,2\n")}).exitCode, 2);
  EXPECT_EQ(Analyse({u"--limits"_s}).exitCode, 2);
  EXPECT_EQ(Analyse({u"--events"_s, u"--from"_s, u"x.csv"_s}).exitCode, 2);
}

// One eye's series as CSV, one row per field in test order: six yearly fields of a
// 60-year-old at the normals rounded up, from the third on three locations of the
// lowest row 10 dB down (far beyond every limit), the fourth with 4 of 12 false
// negatives: baseline, baseline, a follow-up flagged once, the unreliable field, then
// possible and likely on the second and third consecutive flagging.
TEST(LumetraAnalyse, EventsOfASeries) {
  QTemporaryDir dir;
  QStringList paths;
  for (int k = 0; k < 6; ++k) {
    ExaminationRecord r = referencedata::NormalField(60);
    r.TestIdfTestDateYear = static_cast<std::int16_t>(2018 + k);
    r.TestIdfTestTimeHour = 9;
    r.TRNegCatchTrialsTotal = 12;
    if (k == 3) r.TRNegCatchTrialsHits = 4;
    if (k >= 2)
      for (const auto& [x, y] : {std::pair{-9, -21}, {-3, -21}, {3, -21}})
        for (int i = 0; i < r.PtNrMax; ++i)
          if (r.PointCoordinates[i].PointCoordinateX == x && r.PointCoordinates[i].PointCoordinateY == y)
            r.PointValues[i].PointBasedB1 = static_cast<std::int16_t>(r.PointValues[i].PointBasedB1 - 10);
    paths.prepend(Write(dir, u"f%1.rec"_s.arg(k), Bytes(r)));  // in reverse: the tool orders them
  }
  const AnalyseRun run = Analyse(QStringList{u"--events"_s} + paths);
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, u"date,time,role,flagged,state\n"
                     "2018-05-02,09:00:00,baseline,,\n"
                     "2019-05-02,09:00:00,baseline,,\n"
                     "2020-05-02,09:00:00,followup,-9 -21;-3 -21;3 -21,\n"
                     "2021-05-02,09:00:00,unreliable,,\n"
                     "2022-05-02,09:00:00,followup,-9 -21;-3 -21;3 -21,possible\n"
                     "2023-05-02,09:00:00,followup,-9 -21;-3 -21;3 -21,likely\n"_s);
  // One field is no series; a series of two eyes is refused.
  const AnalyseRun one = Analyse({u"--events"_s, paths[0]});
  EXPECT_EQ(one.exitCode, 2);
  EXPECT_TRUE(one.err.contains(u"fewer than two reliable fields"_s)) << one.err.toStdString();
}
