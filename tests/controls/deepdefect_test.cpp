#include "controls/analysis/fieldanalysis.h"
#include "controls/analysis/normativeanalysis.h"
#include "controls/charts/numbertext.h"
#include "controls/charts/odoschart.h"
#include "controls/charts/singlechart.h"
#include "controls/charts/trendchart.h"
#include "demo/demofield.h"
#include "exam/recordtext.h"
#include "platform/system/uitranslation.h"
#include "tests/controls/chartrecords.h"
#include "tests/controls/printedpages.h"
#include "tests/controls/textrecorder.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QRegularExpression>

#include <map>
#include <random>

using namespace Qt::StringLiterals;

namespace {

// The analysis view's client size in a maximised main window of 1024 × 768 and of 1280 × 900.
const QSize kScreens[] = {{672, 640}, {928, 772}};

// One eye's series with a deep defect: a superior arcuate loss that reaches 0 dB
// and a diffuse loss that deepens every year; and the same for the demo's
// generator, a deep arcuate defect progressing at 3 dB a year. With warned, every
// examination carries a birth date that differs from the patient's: a warning
// line each above the analysis, which leaves the maps less room.
std::vector<ExaminationRecord> DeepSeries(bool demo, bool warned) {
  std::vector<ExaminationRecord> records;
  std::mt19937 rng(35);
  DemoField::Course course;
  course.eyeLevel = -2;
  course.defectDepth = 20;
  course.defectRate = 3;
  course.from = QDate(2012, 1, 1);
  course.unreliableShare = 0;
  for (int i = 0; i < 12; ++i) {
    const QDate day(2012 + i / 2, i % 2 == 0 ? 3 : 9, 4);
    if (!demo) {
      records.push_back(ChartRecords::Field('S', day.year(), day.month(), day.day(), 4 + 1.6 * i));
      continue;
    }
    ExaminationRecord r = DemoField::Make(10009, QDate(1950, 6, 1), 'S', QDateTime(day, QTime(10, 0)), course, i + 1, rng);
    SetRecordText(r.PatientName, "BR\xC5TEN, \xC5SE MARIE");
    r.PatientBirthDay = 1;
    r.PatientBirthMonth = 6;
    r.PatientBirthYear = 1950;
    records.push_back(r);
  }
  if (warned)
    for (ExaminationRecord& r : records) r.TestIdfPatDobDay = static_cast<std::int16_t>(r.PatientBirthDay % 28 + 1);
  return records;
}

struct Expected {
  double value;
  int decimals;
};

// The values a page of the chart must show as numbers: the deviations of a
// whole single page, the pointwise slopes of a trend.
std::vector<Expected> ValuesOf(const ChartControl& chart, const std::vector<ExaminationRecord>& series) {
  std::vector<Expected> values;
  if (const auto* trend = dynamic_cast<const TrendChart*>(&chart)) {
    for (const auto& l : trend->Progression().plr.locations) values.push_back({l.fit.slope, 1});
    return values;
  }
  if (!dynamic_cast<const SingleChart*>(&chart)) return values;
  const ExaminationRecord& r = series.back();
  const NormativeAnalysis a = NormativeAnalysis::Of(r, NormativeModel::Builtin24d2());
  for (const auto& p : a.points)
    if (!p.blindSpot) values.insert(values.end(), {{p.td, 0}, {p.pd, 0}});
  const FieldAnalysis f = FieldAnalysis::Of(r);
  for (const auto& p : f.points)
    if (!p.blindSpot) values.insert(values.end(), {{p.td, 0}, {p.pd, 0}});
  return values;
}

// Each value painted whole with its sign, as a number of its own or as the value
// of a numbered note ("3: -28"), with its decimals or one fewer; the values not found.
QStringList NotPainted(const TextRecorder& texts, const std::vector<Expected>& values) {
  static const QRegularExpression number(u"^[-+]?\\d+([.,]\\d+)?$"_s), note(u"^\\d+: ([-+]?\\d+([.,]\\d+)?)"_s);
  std::map<QString, int> painted;
  for (const auto& t : texts.Texts()) {
    if (number.match(t.text).hasMatch()) ++painted[t.text];
    else if (const auto m = note.match(t.text); m.hasMatch()) ++painted[m.captured(1)];
  }
  QStringList missing;
  for (const Expected& e : values) {
    bool found = false;
    for (int d = e.decimals; d >= std::max(0, e.decimals - 1) && !found; --d)
      if (int& left = painted[NumberText::Decimal(e.value, d)]; left > 0) {
        --left;
        found = true;
      }
    if (!found) missing << NumberText::Decimal(e.value, e.decimals);
  }
  return missing;
}

void ExpectWhole(const TextRecorder& texts, const QRectF& area, const std::vector<Expected>& values, double smallest) {
  const QStringList outside = texts.Outside(area);
  EXPECT_TRUE(outside.isEmpty()) << outside.join(u'\n').toStdString();
  const QStringList overlaps = texts.Overlaps();
  EXPECT_TRUE(overlaps.isEmpty()) << overlaps.join(u'\n').toStdString();
  const QStringList small = texts.Smaller(smallest);
  EXPECT_TRUE(small.isEmpty()) << small.join(u'\n').toStdString();
  const QStringList missing = NotPainted(texts, values);
  EXPECT_TRUE(missing.isEmpty()) << "not painted: " << missing.join(u' ').toStdString();
}

}  // namespace

// Every analysis page of an eye with a deep defect, on both screens and on paper,
// in Norwegian and in English: no text leaves its area or lies on another, no
// text is below the smallest type, and every deviation and slope is painted
// whole with its minus sign (read from the painted texts, checked against the
// analyses).
TEST(DeepDefects, EveryPageShowsEveryNumberWholeWithItsSign) {
  for (const UiLanguage language : {UiLanguage::Norwegian, UiLanguage::English}) {
    UiTranslation translation;
    if (language == UiLanguage::English) {
      ASSERT_TRUE(translation.Install(language));
    }
    for (const auto& [demo, warned] : {std::pair{false, false}, {true, false}, {true, true}, {false, true}}) {
      SCOPED_TRACE(demo ? "demo generator" : "diffuse and arcuate");
      SCOPED_TRACE(warned ? "a warning line per examination" : "no warnings");
      const std::vector<ExaminationRecord> series = DeepSeries(demo, warned);
      const ExaminationRecord od = ChartRecords::Field('D', 2017, 9, 4, 12);
      std::vector<const ExaminationRecord*> trendCells;
      for (const ExaminationRecord& r : series) trendCells.insert(trendCells.end(), {&r, nullptr});
      SingleChart single;
      OdOsChart odos;
      TrendChart trend;
      const struct {
        ChartControl* chart;
        std::vector<const ExaminationRecord*> cells;
      } charts[] = {{&single, {&series.back()}}, {&odos, {&series.back(), &od}}, {&trend, trendCells}};
      for (const auto& c : charts) {
        SCOPED_TRACE(c.chart->AnalysisName().toStdString());
        std::vector<std::intptr_t> block = ChartRecords::Block(c.cells);
        ASSERT_TRUE(c.chart->LoadData(u"LUMCHART"_s, block.data()));
        const std::vector<Expected> values = ValuesOf(*c.chart, series);
        if (c.chart == &trend) {  // the deep course falls everywhere: slopes with their minus
          ASSERT_FALSE(values.empty());
          EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](const Expected& e) { return e.value < -0.5; }) || demo);
        }
        for (const QSize screen : kScreens) {
          SCOPED_TRACE(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()).toStdString());
          c.chart->resize(screen);
          TextRecorder texts(screen);
          QPainter painter(&texts);
          painter.setFont(c.chart->font());
          c.chart->PaintChart(painter, QRect(QPoint(0, 0), screen));
          painter.end();
          ExpectWhole(texts, QRectF(QPointF(0, 0), QSizeF(screen)), values, 8);
        }
        SCOPED_TRACE("printed");
        const PrintedPages printout = PrintedPages::Of(*c.chart);
        for (std::size_t index = 0; index < printout.pages.size(); ++index)
          ExpectWhole(*printout.pages[index], printout.page, index == 0 ? values : std::vector<Expected>{}, 7);
      }
    }
  }
}
