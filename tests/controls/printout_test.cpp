#include "controls/charts/odoschart.h"
#include "controls/charts/pageprinter.h"
#include "controls/charts/serieschart.h"
#include "controls/charts/singlechart.h"
#include "controls/analysis/eventprogression.h"
#include "controls/charts/trendchart.h"
#include "platform/system/uitranslation.h"
#include "tests/controls/chartrecords.h"
#include "tests/controls/printedpages.h"
#include "tests/controls/referencedata.h"
#include "tests/controls/textrecorder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QPageLayout>
#include <QPageSize>
#include <QTemporaryDir>

#include <random>

using namespace Qt::StringLiterals;

namespace {

using Printout = PrintedPages;

Printout Print(ChartControl& chart) { return PrintedPages::Of(chart); }

// What the program tells its charts: the clinic, the user, the open patient's
// number in the register and the examinations marked as another's.
void Ambient(ChartControl& chart, const QString& clinic, const QString& user, const QString& number = {},
             const QString& marks = {}, const QString& deviceVfis = {}) {
  chart.SetAmbientSource([=](int dispid, DispVariant& value) {
    if (dispid == DispatchControl::kAmbientClinicName) value = clinic;
    else if (dispid == DispatchControl::kAmbientUserName) value = user;
    else if (dispid == DispatchControl::kAmbientPatientNumber) value = number;
    else if (dispid == DispatchControl::kAmbientIdentityMarks) value = marks;
    else if (dispid == DispatchControl::kAmbientDeviceVfis) value = deviceVfis;
    else return false;
    return true;
  });
}

// How often the page says the text, a text wrapped over lines too (its pieces
// in reading order, joined by a blank).
qsizetype Says(const TextRecorder& page, const QString& text) {
  QStringList texts;
  for (const auto& t : page.Texts()) texts << t.text;
  return texts.join(u' ').replace(QChar(0x00a0), u' ').count(text);
}

std::vector<QString> TextsOf(const TextRecorder& page) {
  std::vector<QString> texts;
  for (const auto& t : page.Texts()) texts.push_back(t.text);
  return texts;
}

// The chart at the analysis view's size loaded with the records, printed.
Printout PrintLoaded(ChartControl& chart, const std::vector<const ExaminationRecord*>& cells) {
  std::vector<std::intptr_t> block = ChartRecords::Block(cells);
  chart.resize(900, 640);
  EXPECT_TRUE(chart.LoadData(u"LUMCHART"_s, block.data()));
  return Print(chart);
}

}  // namespace

// 14 rows of both eyes print whole on as many portrait pages as they need, every
// page with the patient's identity, the clinic, the printer and page n of m,
// and nothing outside the page or on top of something else.
TEST(Printout, TheSeriesPrintsEveryRowWithTheIdentityOnEachPage) {
  const std::vector<ExaminationRecord> records = ChartRecords::BothEyes(14, 2012);
  std::vector<const ExaminationRecord*> cells;
  for (const ExaminationRecord& r : records) cells.push_back(&r);
  std::vector<std::intptr_t> block = ChartRecords::Block(cells);
  SeriesChart chart;
  chart.resize(350, 300);  // on screen only a few rows are in view
  ASSERT_TRUE(chart.LoadData(u"LUMCHART"_s, block.data()));
  chart.Select(4, SeriesChart::kEntrySelected);
  Ambient(chart, u"Øyeklinikken Tromsø"_s, u"LEGE"_s, u"20417"_s);
  EXPECT_EQ(chart.PageOrientation(), QPageLayout::Portrait);

  const Printout out = Print(chart);
  ASSERT_GE(out.pages.size(), 2u);
  const QString pages = QString::number(out.pages.size());
  int rows = 0;
  for (std::size_t i = 0; i < out.pages.size(); ++i) {
    SCOPED_TRACE(i);
    const TextRecorder& page = *out.pages[i];
    EXPECT_EQ(page.Find(u"BRÅTEN, ÅSE MARIE"_s).size(), 1u);
    EXPECT_EQ(page.Find(u"f. 14-02-1952"_s).size(), 1u);
    // The register's number, not the one the perimeter wrote into the records (10009).
    EXPECT_EQ(page.Find(u"Pasientnr. 20417"_s).size(), 1u);
    EXPECT_TRUE(page.Find(u"Pasientnr. 10009"_s).empty());
    EXPECT_EQ(page.Find(u"Ident 10009"_s).size(), 1u);
    EXPECT_EQ(page.Find(u"Øyeklinikken Tromsø"_s).size(), 2u);  // header and footer
    EXPECT_EQ(page.Find(u" av LEGE"_s).size(), 1u);
    EXPECT_EQ(page.Find(u"Side %1 av %2"_s.arg(i + 1).arg(pages)).size(), 1u);
    EXPECT_EQ(page.Find(u"Venstre øye (OS)"_s).size(), 1u);
    EXPECT_TRUE(page.Outside(out.page).isEmpty()) << page.Outside(out.page).join(u'\n').toStdString();
    EXPECT_TRUE(page.Overlaps().isEmpty()) << page.Overlaps().join(u'\n').toStdString();
    rows += static_cast<int>(page.Find(u"10:00"_s).size());
  }
  EXPECT_EQ(rows, 14);
  for (const ExaminationRecord& r : records) {  // every examination's date is printed
    const QString date = QString::asprintf("%02d-%02d-%d", int(r.TestIdfTestDateDay), int(r.TestIdfTestDateMonth),
                                           int(r.TestIdfTestDateYear));
    int found = 0;
    for (const auto& page : out.pages) found += static_cast<int>(page->Find(date).size());
    EXPECT_GE(found, 2) << date.toStdString();
  }
}

TEST(Printout, TheClinicIsLumetraWhenTheProfileNamesNone) {
  const ExaminationRecord r = ChartRecords::Field('D', 2020, 5, 4);
  std::vector<std::intptr_t> block = ChartRecords::Block({&r});
  SingleChart chart;
  ASSERT_TRUE(chart.LoadData(u"LUMCHART"_s, block.data()));
  Ambient(chart, u"  "_s, QString());
  const Printout out = Print(chart);
  ASSERT_EQ(out.pages.size(), 1u);
  EXPECT_EQ(out.pages[0]->Find(u"Lumetra"_s).size(), 2u);
  EXPECT_EQ(out.pages[0]->Find(u"Side 1 av 1"_s).size(), 1u);
  EXPECT_EQ(out.pages[0]->Find(u"Høyre øye (OD)   Undersøkt 04-05-2020 10:00   Alder 68 år"_s).size(), 1u);
}

// Printouts of different analyses, eyes or days get different names, and a
// name already taken gets a number: nothing is ever overwritten.
TEST(Printout, PdfFilesNeverOverwriteEachOther) {
  QTemporaryDir dir;
  const ExaminationRecord od = ChartRecords::Field('D', 2020, 5, 4), os = ChartRecords::Field('S', 2020, 5, 4);
  std::vector<std::intptr_t> right = ChartRecords::Block({nullptr, &od}), left = ChartRecords::Block({&os, nullptr});
  TrendChart trend;
  ASSERT_TRUE(trend.LoadData(u"LUMCHART"_s, right.data()));
  const QString first = PagePrinter::UniquePath(dir.path(), trend.FileStem());
  EXPECT_EQ(QFileInfo(first).fileName(), u"BRÅTEN, ÅSE MARIE - Trend analyse - OD - 2020-05-04.pdf"_s);
  ASSERT_TRUE(PagePrinter::WritePdf(trend, first));
  ASSERT_TRUE(trend.LoadData(u"LUMCHART"_s, left.data()));
  const QString second = PagePrinter::UniquePath(dir.path(), trend.FileStem());
  EXPECT_EQ(QFileInfo(second).fileName(), u"BRÅTEN, ÅSE MARIE - Trend analyse - OS - 2020-05-04.pdf"_s);
  ASSERT_TRUE(PagePrinter::WritePdf(trend, second));
  const QString again = PagePrinter::UniquePath(dir.path(), trend.FileStem());
  EXPECT_EQ(QFileInfo(again).fileName(), u"BRÅTEN, ÅSE MARIE - Trend analyse - OS - 2020-05-04 (2).pdf"_s);
  EXPECT_TRUE(QFileInfo(first).size() > 1000 && QFileInfo(second).size() > 1000);

  // Characters a file name must not hold are replaced, never used as a path.
  EXPECT_EQ(QFileInfo(PagePrinter::UniquePath(dir.path(), u"../A/B: C"_s)).fileName(), u".._A_B_ C.pdf"_s.prepend(u"Utskrift "_s));
  EXPECT_EQ(QFileInfo(PagePrinter::UniquePath(dir.path(), u"../A/B: C"_s)).path(), dir.path());
}

TEST(Printout, AFolderThatCannotBeWrittenFailsThePdf) {
  const ExaminationRecord od = ChartRecords::Field('D', 2020, 5, 4);
  std::vector<std::intptr_t> block = ChartRecords::Block({&od});
  SingleChart chart;
  ASSERT_TRUE(chart.LoadData(u"LUMCHART"_s, block.data()));
  EXPECT_FALSE(PagePrinter::WritePdf(chart, u"/nonexistent-folder/x.pdf"_s));
}

// An English user interface prints English: labels, identity line, page numbers;
// no Norwegian word of the page is left.
TEST(Printout, AnEnglishUserInterfacePrintsEnglish) {
  UiTranslation english;
  ASSERT_TRUE(english.Install(UiLanguage::English));
  const ExaminationRecord r = ChartRecords::Field('D', 2020, 5, 4);
  std::vector<std::intptr_t> block = ChartRecords::Block({&r});
  SingleChart chart;
  ASSERT_TRUE(chart.LoadData(u"LUMCHART"_s, block.data()));
  Ambient(chart, u"Klinikk Nord"_s, u"LEGE"_s);
  const Printout out = Print(chart);
  ASSERT_EQ(out.pages.size(), 1u);
  const TextRecorder& page = *out.pages[0];
  EXPECT_EQ(page.Find(u"Page 1 of 1"_s).size(), 1u);
  EXPECT_EQ(page.Find(u"Right eye (OD)   Examined 04-05-2020 10:00   Age 68 years"_s).size(), 1u);
  EXPECT_EQ(page.Find(u" by LEGE"_s).size(), 1u);
  EXPECT_FALSE(page.Find(u"Threshold (dB)"_s).empty());
  for (const QString& norwegian : {u"Side "_s, u"øye"_s, u"Undersøkt"_s, u"Alder"_s, u"Skrevet ut"_s, u"Terskel"_s,
                                   u"Totalavvik"_s, u"Strategi"_s, u"Fiksasjonstap"_s})
    EXPECT_TRUE(page.Find(norwegian).empty()) << norwegian.toStdString();

  // Every number in its English form on every analysis: levels, p, slopes, acuity and refraction.
  std::vector<ExaminationRecord> series;
  for (int i = 0; i < 8; ++i) series.push_back(ChartRecords::Field('D', 2012 + i, 3, 1, 1.5 * i));
  const ExaminationRecord os = ChartRecords::Field('S', 2019, 3, 1, 9);
  std::vector<const ExaminationRecord*> trendCells, seriesCells;
  for (const ExaminationRecord& f : series) trendCells.insert(trendCells.end(), {nullptr, &f});
  for (const ExaminationRecord& f : series) seriesCells.push_back(&f);
  SingleChart single;
  OdOsChart odos;
  TrendChart trend;
  SeriesChart strip;
  const struct {
    ChartControl* chart;
    std::vector<const ExaminationRecord*> cells;
  } charts[] = {{&single, {&series.back()}}, {&odos, {&os, &series.back()}}, {&trend, trendCells}, {&strip, seriesCells}};
  const QRegularExpression comma(u"\\d,\\d"_s);
  for (const auto& c : charts) {
    const Printout printed = PrintLoaded(*c.chart, c.cells);
    QStringList texts;
    for (const auto& t : printed.pages[0]->Texts()) texts << t.text;
    const QString all = texts.join(u'|');
    SCOPED_TRACE(all.toStdString());
    EXPECT_FALSE(all.contains(comma));
    if (c.chart != &strip) {
      EXPECT_TRUE(all.contains(u"p < 0.5 %"_s) || all.contains(u"p < 0.001"_s));
      EXPECT_TRUE(all.contains(u"0.8"_s) && all.contains(u"+1.25 / -0.50"_s));
    }
  }
}

// The single page carries the normative maps: TD and PD as numbers and as
// symbols with their legend, MD and PSD with levels, GH, the record's own
// figures under their own name, and the source of the normative values.
TEST(Printout, TheSingleAnalysisShowsTheNormativeMaps) {
  const ExaminationRecord r = ChartRecords::Field('S', 2020, 5, 4, 9);
  SingleChart chart;
  const Printout out = PrintLoaded(chart, {&r});
  ASSERT_EQ(out.pages.size(), 1u);
  const TextRecorder& page = *out.pages[0];
  for (const QString& caption : {u"Totalavvik (dB)"_s, u"Mønsteravvik (dB)"_s, u"Totalavvik (p)"_s,
                                 u"Mønsteravvik (p)"_s, u"Postens totalavvik (dB)"_s, u"Postens mønsteravvik (dB)"_s,
                                 u"Postens normaler:"_s, u"normal"_s, u"p < 5 %"_s, u"p < 2 %"_s,
                                 u"p < 1 %"_s, u"GH "_s, u"Alder 68 år"_s /* header */, u"visualFields 1.0.7 (Apache-2.0)"_s})
    EXPECT_FALSE(page.Find(caption).empty()) << caption.toStdString();
  EXPECT_EQ(page.Find(u"MD"_s).size(), 1u);
  EXPECT_GE(page.Find(u"p < 0,5 %"_s).size(), 2u);  // legend and MD or PSD: 9 dB off everywhere
  EXPECT_TRUE(page.Outside(out.page).isEmpty()) << page.Outside(out.page).join(u'\n').toStdString();
  EXPECT_TRUE(page.Overlaps().isEmpty()) << page.Overlaps().join(u'\n').toStdString();
  EXPECT_TRUE(page.Smaller(7).isEmpty()) << page.Smaller(7).join(u'\n').toStdString();
}

TEST(Printout, BothEyesShowTheirNormativeFigures) {
  const ExaminationRecord os = ChartRecords::Field('S', 2020, 5, 4, 6), od = ChartRecords::Field('D', 2020, 5, 4);
  OdOsChart chart;
  const Printout out = PrintLoaded(chart, {&os, &od});
  ASSERT_EQ(out.pages.size(), 1u);
  const TextRecorder& page = *out.pages[0];
  const auto md = page.Find(u"MD "_s);
  ASSERT_EQ(md.size(), 2u);
  EXPECT_TRUE(md[0].text.contains(u"p < "_s));  // the left eye lost 6 dB everywhere
  EXPECT_EQ(page.Find(u"Totalavvik (p)"_s).size(), 2u);
  EXPECT_EQ(page.Find(u"Mønsteravvik (p)"_s).size(), 2u);
  EXPECT_EQ(page.Find(u"visualFields 1.0.7"_s).size(), 1u);  // once a page
  EXPECT_TRUE(page.Outside(out.page).isEmpty()) << page.Outside(out.page).join(u'\n').toStdString();
  EXPECT_TRUE(page.Overlaps().isEmpty()) << page.Overlaps().join(u'\n').toStdString();
  EXPECT_TRUE(page.Smaller(7).isEmpty()) << page.Smaller(7).join(u'\n').toStdString();
}

// A falling series: the MD slope with its interval beside MS and MTD, the pointwise slopes and
// PoPLR with its permutations; the same series prints the same p again.
TEST(Printout, TheTrendShowsPointwiseProgressionAndPoplr) {
  std::vector<ExaminationRecord> records;
  for (int i = 0; i < 8; ++i) records.push_back(ChartRecords::Field('D', 2012 + i, 3, 1, 1.5 * i));
  std::vector<const ExaminationRecord*> cells;
  for (const ExaminationRecord& r : records) cells.insert(cells.end(), {nullptr, &r});
  std::vector<std::intptr_t> block = ChartRecords::Block(cells);
  TrendChart chart;
  chart.resize(900, 640);
  ASSERT_TRUE(chart.LoadData(u"LUMCHART"_s, block.data()));
  const SeriesProgression& s = chart.Progression();
  ASSERT_TRUE(s.plr.valid && s.poplr.valid);
  EXPECT_EQ(s.poplr.permutations, 5000);
  EXPECT_LT(s.poplr.p, 0.01);
  EXPECT_LT(s.fields.back().md, s.fields.front().md - 8);
  const Printout out = Print(chart);
  ASSERT_EQ(out.pages.size(), 1u);
  const TextRecorder& page = *out.pages[0];
  EXPECT_EQ(page.Find(u"Punktvis trend (dB/år)"_s).size(), 1u);
  EXPECT_EQ(page.Find(u"normativ 24-2"_s).size(), 1u);  // the MD plot beside MS and MTD
  EXPECT_EQ(page.Find(u"dB/år (95 % KI"_s).size(), 3u);  // each interval and p says its kind
  EXPECT_EQ(page.Find(u"(ensidig)"_s).size(), 4u);
  EXPECT_EQ(page.Find(u"PoPLR: S = "_s).size(), 1u);
  EXPECT_EQ(page.Find(u"p < 0,001"_s).size(), 5u);  // PoPLR and the four slopes
  EXPECT_EQ(Says(page, u"%/år (95 % KI"_s), 1);  // the VFI's, against age
  EXPECT_EQ(Says(page, u", tosidig), p < 0,001 (ensidig)"_s), 4);  // MS, MTD, MD and VFI alike
  EXPECT_EQ(page.Find(u"Om 5 år: "_s).size(), 1u);
  EXPECT_EQ(page.Find(u"(5000 permutasjoner, 52 punkter)"_s).size(), 1u);
  EXPECT_EQ(page.Find(u"Rød rute: fall over 1 dB/år"_s).size(), 1u);
  EXPECT_EQ(page.Find(u"med ensidig p < 1 % ("_s).size(), 1u);
  EXPECT_EQ(Says(page, u"Helninger og PoPLR på totalavvik (alderskorrigert),"_s), 1);
  EXPECT_EQ(Says(page, u"8 av 8 undersøkelser"_s), 1);
  EXPECT_FALSE(page.Find(u"visualFields 1.0.7"_s).empty());
  EXPECT_TRUE(page.Outside(out.page).isEmpty()) << page.Outside(out.page).join(u'\n').toStdString();
  EXPECT_TRUE(page.Overlaps().isEmpty()) << page.Overlaps().join(u'\n').toStdString();
  EXPECT_TRUE(page.Smaller(7).isEmpty()) << page.Smaller(7).join(u'\n').toStdString();
  ASSERT_TRUE(chart.LoadData(u"LUMCHART"_s, block.data()));
  EXPECT_EQ(TextsOf(*Print(chart).pages[0]), TextsOf(page));
}

// An eye that only ages: every point at the normative model's normal for the age, with
// test-retest noise, and one unreliable field that saw nothing. The slopes and PoPLR rest on
// total deviation over the reliable fields, so nothing progresses, and the page says so;
// the same fields as sensitivities would read as progression.
TEST(Printout, NormalAgeingIsNoProgression) {
  const NormativeModel& model = NormativeModel::Builtin24d2();
  std::mt19937 rng(7);
  std::normal_distribution<double> noise(0, 1);
  std::vector<ExaminationRecord> records;
  for (int i = 0; i < 12; ++i) {
    ExaminationRecord r = ChartRecords::Field('S', 2010 + i, 4, 2);
    const double age = 58 + i + 47 / 365.25;  // born 14 February 1952
    for (int k = 0; k < std::int16_t(r.PtNrMax); ++k) {
      const int location = model.Find(-std::int16_t(r.PointCoordinates[k].PointCoordinateX),
                                       std::int16_t(r.PointCoordinates[k].PointCoordinateY));
      if (location < 0 || model.Locations()[static_cast<std::size_t>(location)].blindSpot) continue;
      r.PointValues[k].PointBasedB1 =
          static_cast<std::int16_t>(std::lround(model.Normal(location, age) + (i == 6 ? -30 : noise(rng))));
    }
    if (i == 6) r.TRFixLostHits = 9;
    records.push_back(r);
  }
  std::vector<const ExaminationRecord*> cells;
  for (const ExaminationRecord& r : records) cells.insert(cells.end(), {&r, nullptr});
  std::vector<std::intptr_t> block = ChartRecords::Block(cells);
  TrendChart chart;
  chart.resize(900, 640);
  ASSERT_TRUE(chart.LoadData(u"LUMCHART"_s, block.data()));
  const SeriesProgression& s = chart.Progression();
  ASSERT_TRUE(s.poplr.valid);
  EXPECT_EQ(s.unreliableLeftOut, 1);
  EXPECT_EQ(s.Regressed(), 11);
  EXPECT_GT(s.poplr.p, 0.05);
  int marked = 0;
  for (const auto& l : s.plr.locations) marked += PointwiseRegression::Significant(l) ? 1 : 0;
  EXPECT_EQ(marked, 0);
  const Printout out = Print(chart);
  const TextRecorder& page = *out.pages[0];
  EXPECT_EQ(Says(page, u"Helninger og PoPLR på totalavvik (alderskorrigert),"_s), 1);
  EXPECT_EQ(Says(page, u"11 av 12 undersøkelser, 1 upålitelig utelatt"_s), 1);
  EXPECT_EQ(Says(page, u"1 upålitelig utelatt"_s), 5);  // MS, MTD, MD and VFI alike, and the slopes
  EXPECT_TRUE(page.Outside(out.page).isEmpty()) << page.Outside(out.page).join(u'\n').toStdString();
  EXPECT_TRUE(page.Overlaps().isEmpty()) << page.Overlaps().join(u'\n').toStdString();
  EXPECT_TRUE(page.Smaller(7).isEmpty()) << page.Smaller(7).join(u'\n').toStdString();

  std::vector<const ExaminationRecord*> reliable;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (i != 6) reliable.push_back(&records[i]);
  SeriesProgression::Options raw;
  raw.values = PointwiseRegression::Values::kSensitivity;
  EXPECT_LT(SeriesProgression::Of(reliable, raw).poplr.p, 0.05);
  SeriesProgression::Options everything;
  everything.allFields = true;
  std::vector<const ExaminationRecord*> all;
  for (const ExaminationRecord& r : records) all.push_back(&r);
  EXPECT_EQ(SeriesProgression::Of(all, everything).Regressed(), 12);
}

// Other grids: the analysis at the 24-2 points, said so; none without them.
TEST(Printout, FieldsOutsideTheModelSaySo) {
  ExaminationRecord wide = ChartRecords::Field('D', 2020, 5, 4, 3);
  const int extra[][2] = {{-27, 9}, {27, 9}, {-27, -9}, {27, -9}};
  for (const auto& xy : extra) {
    const int i = std::int16_t(wide.PtNrMax);
    wide.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(xy[0]);
    wide.PointCoordinates[i].PointCoordinateY = static_cast<std::int16_t>(xy[1]);
    wide.PointValues[i].PointBasedB1 = 20;
    wide.PtNrMax = static_cast<std::int16_t>(i + 1);
  }
  ExaminationRecord foreign = wide;
  for (int i = 0; i < std::int16_t(foreign.PtNrMax); ++i)
    foreign.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(std::int16_t(foreign.PointCoordinates[i].PointCoordinateX) + 1);
  const struct {
    const ExaminationRecord* record;
    QString says;
  } cases[] = {{&wide, u"Normativ analyse på 24-2-punktene (54 av 58 punkter)"_s},
               {&wide, u"Ingen VFI: ikke et 24-2-felt"_s},
               {&foreign, u"Ingen normativ analyse: feltet har ingen 24-2-punkter"_s}};
  // A trend of fields without 24-2 points has no pointwise trend, and says why.
  std::vector<ExaminationRecord> foreignSeries;
  for (int year = 2018; year < 2023; ++year) {
    foreignSeries.push_back(foreign);
    foreignSeries.back().TestIdfTestDateYear = static_cast<std::int16_t>(year);
  }
  std::vector<const ExaminationRecord*> cells;
  for (const ExaminationRecord& r : foreignSeries) cells.insert(cells.end(), {nullptr, &r});
  TrendChart trend;
  const Printout trendOut = PrintLoaded(trend, cells);
  EXPECT_EQ(trendOut.pages[0]->Find(u"PoPLR: ingen felles 24-2-punkter"_s).size(), 1u);
  const std::vector<QString> trendTexts = TextsOf(*trendOut.pages[0]);
  EXPECT_TRUE(QStringList(trendTexts.begin(), trendTexts.end()).join(u' ').contains(u"Ingen felles 24-2-punkter for punktvis trend"_s));
  for (const auto& c : cases) {
    SingleChart chart;
    const Printout out = PrintLoaded(chart, {c.record});
    const std::vector<QString> texts = TextsOf(*out.pages[0]);  // a long note wraps
    EXPECT_TRUE(QStringList(texts.begin(), texts.end()).join(u' ').contains(c.says)) << c.says.toStdString();
  }
}

// An examination that joined with another patient's identity says so on every
// page it is on, beside the register's number, and in its row of the series.
TEST(Printout, AnExaminationMarkedAsAnothersSaysWhoseItIsOnEveryPage) {
  const ExaminationRecord os = ChartRecords::Field('S', 2020, 5, 4, 6), od = ChartRecords::Field('D', 2020, 5, 4);
  const QString carried = u"Olsen, Kari, født 02-05-1990"_s;
  const QString marks = PageIdentity::MomentKey(os) + u'\t' + carried;
  struct Case {
    const char* what;
    std::unique_ptr<ChartControl> chart;
    std::vector<const ExaminationRecord*> records;
    QString mark;
    int rowMarks;  // "ID avviker" in the series' rows
  };
  const QString mark = u"Identitet avviker: tatt av "_s + carried;
  Case cases[3];
  cases[0] = {"single", std::make_unique<SingleChart>(), {&os}, mark, 0};
  cases[1] = {"both eyes", std::make_unique<OdOsChart>(), {&os, &od}, mark, 0};
  cases[2] = {"series", std::make_unique<SeriesChart>(), {&os, &od}, u"Identitet avviker: 04-05-2020 tatt av "_s + carried, 1};
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ambient(*c.chart, u"Klinikken"_s, u"LEGE"_s, u"20417"_s, marks);
    const Printout out = PrintLoaded(*c.chart, c.records);
    ASSERT_EQ(out.pages.size(), 1u);
    const TextRecorder& page = *out.pages[0];
    EXPECT_EQ(page.Find(c.mark).size(), 1u);
    EXPECT_EQ(page.Find(u"Pasientnr. 20417"_s).size(), 1u);
    EXPECT_EQ(page.Find(u"Identitet avviker"_s).size(), 1u);
    EXPECT_EQ(static_cast<int>(page.Find(u"ID avviker"_s).size()), c.rowMarks);
    EXPECT_EQ(page.Outside(out.page), QStringList());
    EXPECT_EQ(page.Overlaps(), QStringList());
    // On the screen the analysis says it with its warnings, the strip in the row.
    TextRecorder screen(c.chart->size());
    QPainter painter(&screen);
    c.chart->PaintChart(painter, c.chart->rect());
    painter.end();
    EXPECT_EQ(screen.Find(u"Identitet avviker: tatt av "_s + carried).size(), c.rowMarks == 0 ? 1u : 0u);
    EXPECT_EQ(static_cast<int>(screen.Find(u"ID avviker"_s).size()), c.rowMarks);
    EXPECT_EQ(screen.Overlaps(), QStringList());
  }
  // The right eye alone is not the one marked.
  SingleChart right;
  Ambient(right, u"Klinikken"_s, u"LEGE"_s, u"20417"_s, marks);
  EXPECT_TRUE(PrintLoaded(right, {&od}).pages[0]->Find(u"Identitet avviker"_s).empty());
}

// The VFI of a hand-worked field beside MD and PSD on the single page and in the
// series strip: a 50-year-old's field at the normals rounded up, (3, 3) at 10 dB,
// 100 − 3.29 × (100 − 100 × 10 / 32.85684) / 47.2 = 95.15 %.
TEST(Printout, TheVfiStandsBesideMdAndPsd) {
  ExaminationRecord r = referencedata::NormalField(50);
  referencedata::SetPoint(r, 3, 3, 10);
  SingleChart single;
  const Printout out = PrintLoaded(single, {&r});
  const TextRecorder& page = *out.pages[0];
  EXPECT_EQ(page.Find(u"VFI 95 %"_s).size(), 1u);
  EXPECT_EQ(page.Find(u"MD"_s).size(), 1u);
  EXPECT_EQ(page.Overlaps(), QStringList());
  SeriesChart strip;
  const Printout listed = PrintLoaded(strip, {&r});
  EXPECT_EQ(listed.pages[0]->Find(u"VFI 95 %"_s).size(), 1u);
  // Not a 24-2 field of known age: the page says why there is none.
  r.TestIdfPatientenAge = 0;
  SingleChart unknown;
  const std::vector<QString> texts = TextsOf(*PrintLoaded(unknown, {&r}).pages[0]);
  EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](const QString& t) { return t.startsWith(u"VFI "_s); }));
}

// An imported examination whose device reported its own index shows it beside the
// program's, on the page and on the screen; another examination does not.
TEST(Printout, TheDevicesOwnVfiStandsBesideTheProgramsOnTheSinglePage) {
  ExaminationRecord r = referencedata::NormalField(50);
  referencedata::SetPoint(r, 3, 3, 10);
  ExaminationRecord other = r;
  other.TestIdfTestDateDay = static_cast<std::int16_t>(r.TestIdfTestDateDay % 28 + 1);
  const QString lines = PageIdentity::MomentKey(r) + u"\t91.40"_s;
  for (const ExaminationRecord* shown : {&r, &other}) {
    SingleChart single;
    Ambient(single, u"Klinikk"_s, u"LEGE"_s, u"10001"_s, {}, lines);
    const Printout out = PrintLoaded(single, {shown});
    const TextRecorder& page = *out.pages[0];
    EXPECT_EQ(page.Find(u"VFI 95 % (enhet 91 %)"_s).size(), shown == &r ? 1u : 0u);
    EXPECT_EQ(page.Find(u"VFI 95 %"_s).size(), 1u);
    EXPECT_EQ(page.Overlaps(), QStringList());
    TextRecorder screen(single.size());
    {
      QPainter painter(&screen);
      single.PaintChart(painter, single.rect());
    }
    EXPECT_EQ(screen.Find(u"VFI 95 % (enhet 91 %)"_s).size(), shown == &r ? 1u : 0u);
  }
}

namespace {

// Five yearly fields of a 60-year-old at the normals rounded up; from the third on
// three locations of the lowest row at 20 dB: baseline 2018 and 2019, flagged
// in 2020, 2021 and 2022, likely progression confirmed by the field of 2022.
std::vector<ExaminationRecord> ProgressingSeries(char eye) {
  std::vector<ExaminationRecord> fields;
  for (int k = 0; k < 5; ++k) {
    ExaminationRecord r = referencedata::NormalField(60);
    r.TestIdfTestDateYear = static_cast<std::int16_t>(2018 + k);
    r.PatientBirthYear = 1958, r.PatientBirthMonth = 5, r.PatientBirthDay = 2;
    if (k >= 2)
      for (const int x : {-9, -3, 3}) referencedata::SetPoint(r, x, -21, 20);
    if (eye == 'S') {
      r.TestIdfEye = 'S';
      for (int i = 0; i < r.PtNrMax; ++i)
        r.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(-r.PointCoordinates[i].PointCoordinateX);
    }
    fields.push_back(r);
  }
  return fields;
}

}  // namespace

// The trend page shows the events: the last follow-up's map with the symbols and
// their key, the verdict with the confirming field's date, the baseline fields and
// where the limits come from, in both languages; where the analysis does not
// apply it says why instead.
TEST(Printout, TheTrendShowsTheProgressionEvents) {
  const std::vector<ExaminationRecord> fields = ProgressingSeries('D');
  std::vector<const ExaminationRecord*> cells;
  for (const ExaminationRecord& r : fields) cells.insert(cells.end(), {nullptr, &r});
  {
    TrendChart trend;
    const Printout out = PrintLoaded(trend, cells);
    ASSERT_EQ(trend.Events().state, EventProgression::State::kLikely);
    const TextRecorder& page = *out.pages[0];
    EXPECT_EQ(Says(page, u"Sannsynlig progresjon (02-05-2022)"_s), 1);
    EXPECT_EQ(Says(page, u"Grunnlinje: 02-05-2018 og 02-05-2019"_s), 1);
    EXPECT_EQ(Says(page, u"Kartet: oppfølging 02-05-2022"_s), 1);
    EXPECT_EQ(Says(page, u"grenser fra test–retest-data (30 øyne)"_s), 1);
    for (const QString& key : {u"bare denne"_s, u"2 på rad"_s, u"3 eller flere på rad"_s}) EXPECT_EQ(Says(page, key), 1);
    EXPECT_TRUE(page.Overlaps().isEmpty()) << page.Overlaps().join(u'\n').toStdString();
    EXPECT_TRUE(page.Outside(out.page).isEmpty()) << page.Outside(out.page).join(u'\n').toStdString();
  }
  {
    UiTranslation english;
    ASSERT_TRUE(english.Install(UiLanguage::English));
    TrendChart trend;
    const Printout out = PrintLoaded(trend, cells);
    const TextRecorder& page = *out.pages[0];
    EXPECT_EQ(Says(page, u"Likely progression (02-05-2022)"_s), 1);
    EXPECT_EQ(Says(page, u"Baseline: 02-05-2018 and 02-05-2019"_s), 1);
    EXPECT_EQ(Says(page, u"limits from test–retest data (30 eyes)"_s), 1);
  }
  // Two fields: a baseline and no follow-up; a field off the grid: no analysis, and why.
  std::vector<const ExaminationRecord*> two(cells.begin(), cells.begin() + 4);
  TrendChart shortTrend;
  const Printout shortOut = PrintLoaded(shortTrend, two);
  const TextRecorder& shortPage = *shortOut.pages[0];
  EXPECT_EQ(Says(shortPage, u"Ingen progresjonshendelse"_s), 1);
  EXPECT_EQ(Says(shortPage, u"Ingen oppfølging ennå"_s), 1);
  EXPECT_EQ(Says(shortPage, u"Ingen framskriving (under 5 undersøkelser over 2 år)"_s), 1);  // the VFI's
  EXPECT_EQ(Says(shortPage, u"Om 5 år:"_s), 0);
  for (const auto& t : shortPage.Texts()) EXPECT_FALSE(t.text.contains(u"…"_s)) << t.text.toStdString();
  std::vector<ExaminationRecord> partial = fields;
  partial[2].PtNrMax = 40;
  std::vector<const ExaminationRecord*> partialCells;
  for (const ExaminationRecord& r : partial) partialCells.insert(partialCells.end(), {nullptr, &r});
  TrendChart partialTrend;
  const Printout partialOut = PrintLoaded(partialTrend, partialCells);
  const TextRecorder& partialPage = *partialOut.pages[0];
  EXPECT_EQ(Says(partialPage, u"Hendelsesanalyse bare for hele 24-2-felt"_s), 1);
  EXPECT_EQ(Says(partialPage, u"Sannsynlig progresjon"_s), 0);
}

// The trend of an eye says which of its examinations it leaves out as another
// patient's: only those of its eye, device and program.
TEST(Printout, TheTrendNamesWhatItLeavesOutAsAnothers) {
  std::vector<ExaminationRecord> records;
  for (int i = 0; i < 4; ++i) records.push_back(ChartRecords::Field('D', 2012 + i, 3, 1, 1.5 * i));
  std::vector<const ExaminationRecord*> cells;
  for (const ExaminationRecord& r : records) cells.insert(cells.end(), {nullptr, &r});
  const ExaminationRecord marked = ChartRecords::Field('D', 2016, 3, 1);
  ExaminationRecord otherProgram = ChartRecords::Field('D', 2016, 4, 1);
  otherProgram.TestIdfProgrammNumber += 1;
  const ExaminationRecord otherEye = ChartRecords::Field('S', 2016, 5, 1);
  QStringList marks;
  for (const ExaminationRecord* r : std::vector<const ExaminationRecord*>{&marked, &otherProgram, &otherEye})
    marks << PageIdentity::MomentKey(*r) + u"\tOlsen, Kari"_s;
  TrendChart chart;
  Ambient(chart, u"Klinikken"_s, u"LEGE"_s, u"20417"_s, marks.join(u'\n'));
  const Printout out = PrintLoaded(chart, cells);
  ASSERT_FALSE(out.pages.empty());
  EXPECT_EQ(out.pages[0]->Find(u"Utelatt fordi identiteten avviker og ikke er bekreftet: 01-03-2016"_s).size(), 1u);
  EXPECT_TRUE(out.pages[0]->Find(u"01-04-2016"_s).empty());
  EXPECT_TRUE(out.pages[0]->Find(u"01-05-2016"_s).empty());
  EXPECT_EQ(out.pages[0]->Overlaps(), QStringList());
}
