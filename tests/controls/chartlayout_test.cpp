#include "controls/analysis/recordfacts.h"
#include "controls/charts/numbertext.h"
#include "controls/charts/odoschart.h"
#include "controls/charts/serieschart.h"
#include "controls/charts/singlechart.h"
#include "controls/charts/trendchart.h"
#include "controls/charts/trendplot.h"
#include "controls/analysis/trendselection.h"
#include "exam/recordtext.h"
#include "platform/system/uitranslation.h"
#include "tests/controls/chartrecords.h"
#include "tests/controls/printedpages.h"
#include "tests/controls/textrecorder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// The analysis view's and the series strip's client sizes in a maximised main
// window of 1024 × 768 and of 1280 × 900.
struct Screen {
  const char* name;
  QSize analysis, series;
};
const Screen kScreens[] = {{"1024x768", {672, 640}, {350, 640}}, {"1280x900", {928, 772}, {350, 772}}};

std::unique_ptr<TextRecorder> Paint(ChartControl& chart, QSize size) {
  chart.resize(size);
  auto recorder = std::make_unique<TextRecorder>(size);
  QPainter painter(recorder.get());
  painter.setFont(chart.font());
  chart.PaintChart(painter, QRect(QPoint(0, 0), size));
  return recorder;
}

void ExpectClean(const TextRecorder& texts, QSize size) {
  const QStringList outside = texts.Outside(QRectF(QPointF(0, 0), QSizeF(size)));
  EXPECT_TRUE(outside.isEmpty()) << outside.join(u'\n').toStdString();
  const QStringList overlaps = texts.Overlaps();
  EXPECT_TRUE(overlaps.isEmpty()) << overlaps.join(u'\n').toStdString();
  const QStringList small = texts.Smaller(8);  // readable on a screen of 1024 x 768
  EXPECT_TRUE(small.isEmpty()) << small.join(u'\n').toStdString();
}

struct Series {
  std::vector<ExaminationRecord> records;
  std::vector<std::intptr_t> block;
};

// The left eye's 14 fields as a trend block.
Series LeftTrend(int fields) {
  Series s;
  s.records = ChartRecords::BothEyes(fields, 2012);
  std::vector<const ExaminationRecord*> cells;
  for (const ExaminationRecord& r : s.records)
    if (r.TestIdfEye == 'S') {
      cells.push_back(&r);
      cells.push_back(nullptr);
    }
  s.block = ChartRecords::Block(cells);
  return s;
}

}  // namespace

// At both screen sizes every text of every analysis lies whole inside its chart
// and no two texts overlap; headers are never cut ("Testtid 6:12" stays whole).
TEST(ChartLayout, TextsStayInsideAndApartAtBothScreenSizes) {
  Series trendSeries = LeftTrend(14);
  std::vector<const ExaminationRecord*> all;
  for (const ExaminationRecord& r : trendSeries.records) all.push_back(&r);
  std::vector<std::intptr_t> seriesBlock = ChartRecords::Block(all);
  std::vector<std::intptr_t> single = ChartRecords::Block({&trendSeries.records[26]});
  std::vector<std::intptr_t> pair = ChartRecords::Block({&trendSeries.records[26], &trendSeries.records[27]});
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    SeriesChart series;
    ASSERT_TRUE(series.LoadData(u"LUMCHART"_s, seriesBlock.data()));
    auto strip = Paint(series, screen.series);
    ExpectClean(*strip, screen.series);
    EXPECT_TRUE(strip->Find(u"…"_s).empty());
    SingleChart singleChart;
    ASSERT_TRUE(singleChart.LoadData(u"LUMCHART"_s, single.data()));
    auto texts = Paint(singleChart, screen.analysis);
    ExpectClean(*texts, screen.analysis);
    EXPECT_EQ(texts->Find(u"Testtid 6:12"_s).size(), 1u);
    EXPECT_EQ(texts->Find(u"Mønsteravvik (dB)"_s).size(), 1u);
    EXPECT_EQ(texts->Find(u"35 dB"_s).size(), 1u);
    EXPECT_FALSE(texts->Find(u"p < 0,5 %"_s).empty());
    OdOsChart odos;
    ASSERT_TRUE(odos.LoadData(u"LUMCHART"_s, pair.data()));
    texts = Paint(odos, screen.analysis);
    ExpectClean(*texts, screen.analysis);
    EXPECT_EQ(texts->Find(u"Testtid 6:12"_s).size(), 2u);
    // The symbols' key once under both eyes, the grey scale's beside each grey map.
    const auto exactly = [&](const QString& text) {
      const auto found = texts->Find(text);
      return std::count_if(found.begin(), found.end(), [&](const auto& t) { return t.text == text; });
    };
    EXPECT_EQ(exactly(u"p < 0,5 %"_s), 1);
    EXPECT_EQ(exactly(u"normal"_s), 1);
    EXPECT_EQ(texts->Find(u"35 dB"_s).size(), 2u);
    TrendChart trend;
    ASSERT_TRUE(trend.LoadData(u"LUMCHART"_s, trendSeries.block.data()));
    texts = Paint(trend, screen.analysis);
    ExpectClean(*texts, screen.analysis);
    for (const auto& cut : texts->Find(u"…"_s)) ADD_FAILURE() << "cut: " << cut.text.toStdString();  // the slopes, their intervals and notes are whole
    EXPECT_FALSE(texts->Find(u"95 % KI"_s).empty());
    EXPECT_EQ(texts->Find(u"rødt tall: ensidig p < 5 %"_s).size(), 1u);  // what the red slopes mean, and the p's kind
    EXPECT_EQ(texts->Find(u"35 dB"_s).size(), 1u);
  }
}

// Every field map of a 14-field trend is drawn, each under its date, on both
// screens; the grid gives them all room.
TEST(ChartLayout, EveryMapOfAFourteenFieldTrendIsDrawn) {
  Series s = LeftTrend(14);
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    TrendChart trend;
    ASSERT_TRUE(trend.LoadData(u"LUMCHART"_s, s.block.data()));
    const auto texts = Paint(trend, screen.analysis);
    for (const ExaminationRecord& r : s.records) {
      if (r.TestIdfEye != 'S') continue;
      const QString date = QString::asprintf("%02d-%02d-%d", int(r.TestIdfTestDateDay), int(r.TestIdfTestDateMonth),
                                             int(r.TestIdfTestDateYear));
      const auto labels = texts->Find(date);
      EXPECT_EQ(std::count_if(labels.begin(), labels.end(), [&](const auto& t) { return t.text == date; }), 1)
          << date.toStdString();
    }
  }
  const QRectF area(0, 0, 650, 300);
  for (int count : {1, 7, 14, 30}) {
    const TrendChart::Layout grid = TrendChart::MapGrid(area, count, 14);
    const int rows = (count + grid.columns - 1) / grid.columns;
    EXPECT_LE(grid.columns * grid.size, area.width() + 1e-9) << count;
    EXPECT_LE(rows * (grid.size + 14), area.height() + 1e-9) << count;
    EXPECT_GT(grid.size, 20) << count;
  }
}

// Under each plot: the slope with its 95 % interval and p, n and the span;
// unreliable fields are drawn hollow and left out of the fit with a count; a
// series under 5 fields or 2 years says it is too short to judge.
TEST(ChartLayout, TrendSummariesSayWhatTheFitRestsOn) {
  TrendPlot plot;
  for (int i = 0; i < 8; ++i) plot.fields.push_back({i * 0.5, 30.0 - i * 0.5, i != 3 && i != 6});
  QStringList lines = plot.Summary();
  ASSERT_EQ(lines.size(), 2);
  // The interval is two-sided, the p one-sided: each says so.
  EXPECT_TRUE(lines[0].startsWith(u"-1,00 dB/år (95 % KI -1,00 til -1,00, tosidig), p < 0,001 (ensidig)"_s)) << lines[0].toStdString();
  EXPECT_EQ(lines[1], u"n = 6 over 3,5 år, 2 upålitelige utelatt (hul, * ved kartet)"_s);

  TrendPlot shortPlot;
  for (int i = 0; i < 4; ++i) shortPlot.fields.push_back({i * 1.0, 28.0 + (i % 2), true});
  lines = shortPlot.Summary();
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[1], u"n = 4 over 3,0 år"_s);
  EXPECT_EQ(lines[2], u"For kort serie til å bedømme (under 5 undersøkelser eller 2 år)"_s);

  TrendPlot twoYears;
  for (int i = 0; i < 9; ++i) twoYears.fields.push_back({i * 0.2, 27.0, true});
  lines = twoYears.Summary();
  EXPECT_EQ(lines.value(2), u"For kort serie til å bedømme (under 5 undersøkelser eller 2 år)"_s);
  EXPECT_TRUE(lines[0].startsWith(u"0,00 dB/år"_s)) << lines[0].toStdString();  // never "-0,00"

  // No point sits on the frame, and the line runs from the first to the last
  // fitted field, not beyond: here the last two fields are unreliable.
  TrendPlot drawn;
  for (int i = 0; i < 7; ++i) drawn.fields.push_back({i * 1.0, 28.0 - i, i < 5});
  const QFont font;
  const TrendPlot::Drawn d = drawn.Layout(QFontMetricsF(font), QRectF(0, 0, 400, 300));
  ASSERT_FALSE(d.frame.isEmpty());
  ASSERT_TRUE(d.hasFit);
  for (const QPointF& point : d.points) {
    EXPECT_GT(point.x(), d.frame.left() + 3);
    EXPECT_LT(point.x(), d.frame.right() - 3);
    EXPECT_GT(point.y(), d.frame.top() + 3);
    EXPECT_LT(point.y(), d.frame.bottom() - 3);
  }
  EXPECT_DOUBLE_EQ(d.fit.p1().x(), d.points[0].x());
  EXPECT_DOUBLE_EQ(d.fit.p2().x(), d.points[4].x());
  EXPECT_NEAR(d.fit.p2().y(), d.points[4].y(), 1e-9);  // an exact line through the fitted fields

  TrendPlot none;
  none.fields.push_back({0, 25, true});
  EXPECT_EQ(none.Summary().value(0), u"Ingen helning: for få undersøkelser"_s);
}

// Each reliability index is judged on its own against its limit and marked on
// its own: fixation losses over 20 %, false positives over 15 %, false
// negatives of 33 % or more.
TEST(ChartLayout, OneMarkPerUnreliableIndex) {
  struct Case {
    int fl, flTotal, fp, fpTotal, fn, fnTotal;
    bool flOver, fpOver, fnOver;
  };
  const Case cases[] = {{3, 16, 1, 12, 4, 12, false, false, true},   // 4/12 = 33 %: over
                        {4, 16, 2, 12, 3, 12, true, true, false},    // 25 %, 16,7 %, 25 %
                        {3, 15, 3, 20, 0, 0, false, false, false}};  // exactly 20 % and 15 %: within
  for (const Case& c : cases) {
    ExaminationRecord r = ChartRecords::Field('D', 2020, 1, 1);
    r.TRFixLostHits = static_cast<std::int16_t>(c.fl);
    r.TRFixLostTotal = static_cast<std::int16_t>(c.flTotal);
    r.TRPosCatchTrialsHits = static_cast<std::int16_t>(c.fp);
    r.TRPosCatchTrialsTotal = static_cast<std::int16_t>(c.fpTotal);
    r.TRNegCatchTrialsHits = static_cast<std::int16_t>(c.fn);
    r.TRNegCatchTrialsTotal = static_cast<std::int16_t>(c.fnTotal);
    EXPECT_EQ(RecordFacts::FixationLosses(r).over, c.flOver);
    EXPECT_EQ(RecordFacts::FalsePositives(r).over, c.fpOver);
    EXPECT_EQ(RecordFacts::FalseNegatives(r).over, c.fnOver);
    EXPECT_EQ(RecordFacts::Unreliable(r), c.flOver || c.fpOver || c.fnOver);
    std::vector<std::intptr_t> block = ChartRecords::Block({&r});
    SingleChart chart;
    ASSERT_TRUE(chart.LoadData(u"LUMCHART"_s, block.data()));
    const auto texts = Paint(chart, {672, 640});
    EXPECT_EQ(texts->Find(u"(over grensen)"_s).size(), std::size_t(c.flOver + c.fpOver + c.fnOver));
    EXPECT_EQ(texts->Find(u"Falske neg. %1/%2 (over grensen)"_s.arg(c.fn).arg(c.fnTotal)).size(), std::size_t(c.fnOver));
  }
}

// What a record says is checked: the blind spot where the record puts it (a
// left eye in either orientation), else by the eye; no normal-based figure
// without normals, and why; a birth date that is not the patient's.
TEST(ChartLayout, RecordInputsAreCheckedNotTrusted) {
  struct Spot {
    char eye;
    int markX, markY, x, y;
    bool blind;
  };
  const Spot spots[] = {{'S', -15, -3, -15, 3, true},  {'S', -15, -3, -15, -3, true}, {'S', -15, -3, 15, 3, false},
                        {'S', 15, -3, 15, 3, true},    {'S', 15, -3, -15, -3, false}, {'S', 0, 0, -15, 3, true},
                        {'S', 0, 0, 15, 3, false},     {'D', 0, 0, 15, -3, true},     {'D', 15, -3, 15, -9, false},
                        {'D', 15, 0, 15, 3, true},     {'D', 14, -2, 15, 3, true}};
  for (const Spot& s : spots) {
    ExaminationRecord r{};
    r.TestIdfEye = static_cast<std::int16_t>(s.eye);
    r.TRBlindSpotX = static_cast<std::int16_t>(s.markX);
    r.TRBlindSpotY = static_cast<std::int16_t>(s.markY);
    EXPECT_EQ(RecordFacts::InBlindSpot(r, s.x, s.y), s.blind) << s.eye << s.markX << "," << s.markY << " " << s.x << "," << s.y;
  }

  ExaminationRecord plain = ChartRecords::Field('S', 2020, 1, 1);
  plain.TMNormalsAvailable = 0;
  plain.TestIdfPatDobYear = 1953;
  plain.TestIdfPatientenAge = 76;  // the perimeter's own idea of the patient
  std::vector<std::intptr_t> block = ChartRecords::Block({&plain});
  SingleChart chart;
  ASSERT_TRUE(chart.LoadData(u"LUMCHART"_s, block.data()));
  const auto texts = Paint(chart, {672, 640});
  EXPECT_TRUE(texts->Find(u"MTD "_s).empty());
  EXPECT_TRUE(texts->Find(u"Postens totalavvik"_s).empty());
  EXPECT_TRUE(texts->Find(u"Postens mønsteravvik"_s).empty());
  EXPECT_EQ(texts->Find(u"Totalavvik (dB)"_s).size(), 1u);  // the normative model needs no record normals
  EXPECT_EQ(texts->Find(u"Undersøkelsen har ingen egne normalverdier"_s).size(), 1u);
  EXPECT_EQ(texts->Find(u"Advarsel: fødselsdato i undersøkelsen 01-01-2020 (14-02-1953) avviker fra pasientens (14-02-1952)"_s).size(), 1u);
  EXPECT_EQ(texts->Find(u"MS "_s).size(), 1u);
  EXPECT_EQ(texts->Find(u"Alder 67 år"_s).size(), 1u);  // from the clinic's birth date
  EXPECT_TRUE(texts->Find(u"76 år"_s).empty());

  // In half the width (both eyes side by side) the warning wraps and is still whole.
  std::vector<std::intptr_t> both = ChartRecords::Block({&plain, &plain});
  OdOsChart odos;
  ASSERT_TRUE(odos.LoadData(u"LUMCHART"_s, both.data()));
  const auto half = Paint(odos, {672, 640});
  ExpectClean(*half, {672, 640});
  QStringList words;
  for (const auto& t : half->Texts()) words << t.text;
  EXPECT_TRUE(words.join(u' ').contains(u"avviker fra pasientens (14-02-1952)"_s));
  EXPECT_TRUE(half->Find(u"…"_s).empty());  // nothing elided

  ExaminationRecord aged = ChartRecords::Field('D', 2020, 2, 13);
  aged.TestIdfPatientenAge = std::numeric_limits<float>::quiet_NaN();
  EXPECT_NEAR(*RecordFacts::AgeAtTest(aged), 67.99, 0.01);  // from the birth date, the day before the birthday
  aged.TestIdfPatientenAge = 70.5f;
  EXPECT_NEAR(*RecordFacts::AgeAtTest(aged), 67.99, 0.01);  // the clinic's birth date holds
  aged.PatientBirthMonth = 13;  // the clinic has no usable birth date: the record's age
  EXPECT_DOUBLE_EQ(*RecordFacts::AgeAtTest(aged), 70.5);
  aged.TestIdfPatientenAge = 0;
  EXPECT_FALSE(RecordFacts::AgeAtTest(aged).has_value());
}

TEST(ChartLayout, NumbersAsANorwegianClinicWritesThem) {
  const struct {
    double value;
    int decimals;
    const char* plain;
    const char* sign;
  } cases[] = {{-0.04, 1, "0,0", "0,0"}, {-0.0, 2, "0,00", "0,00"}, {1.25, 1, "1,3", "+1,3"},
               {-3.14159, 2, "-3,14", "-3,14"}, {12, 0, "12", "+12"}, {std::nan(""), 1, "–", "–"}};
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText::Decimal(c.value, c.decimals), QString::fromUtf8(c.plain));
    EXPECT_EQ(NumberText::Signed(c.value, c.decimals), QString::fromUtf8(c.sign));
  }

  // What the perimeter wrote with a decimal point is shown with a comma.
  ExaminationRecord r = ChartRecords::Field('D', 2020, 1, 1);
  SetRecordText(r.PatientActAcuity, "1.0");
  SetRecordText(r.PatientActSphere, "-1.25");
  SetRecordText(r.PatientActCylinder, "-0.50");
  SetRecordText(r.PatientActPupil, "4.5 mm");
  std::vector<std::intptr_t> block = ChartRecords::Block({&r});
  SingleChart chart;
  ASSERT_TRUE(chart.LoadData(u"LUMCHART"_s, block.data()));
  const auto texts = Paint(chart, {928, 772});
  EXPECT_EQ(texts->Find(u"Visus 1,0"_s).size(), 1u);
  EXPECT_EQ(texts->Find(u"Refraksjon -1,25 / -0,50 × 90°"_s).size(), 1u);
  EXPECT_EQ(texts->Find(u"Pupille 4.5 mm"_s).size(), 1u);  // not a number alone: as written
  EXPECT_EQ(texts->Find(u"Varighet 0,2 s"_s).size(), 1u);
}

// The strip scrolls with its bar and the keyboard, Enter asks for the OD/OS
// analysis, and a newly delivered examination is scrolled into view.
TEST(ChartLayout, TheSeriesStripScrollsAndTakesTheKeyboard) {
  std::vector<ExaminationRecord> records = ChartRecords::BothEyes(14, 2012);
  std::vector<const ExaminationRecord*> cells;
  for (const ExaminationRecord& r : records) cells.push_back(&r);
  std::vector<std::intptr_t> block = ChartRecords::Block(cells);
  SeriesChart chart;
  chart.resize(350, 400);
  std::vector<std::pair<int, int>> events;
  chart.SetEventSink([&](int dispid, std::vector<DispVariant>& args) {
    events.emplace_back(dispid, static_cast<int>(std::get<std::intptr_t*>(args[1])[1]));
  });
  ASSERT_TRUE(chart.LoadData(u"LUMCHART"_s, block.data()));
  EXPECT_TRUE(chart.ScrollBar()->isVisibleTo(&chart));
  EXPECT_EQ(chart.ScrollBar()->maximum(), chart.fontMetrics().height() + 6 + 14 * SeriesChart::kRowHeight - 400);

  const auto press = [&](int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&chart, &e);
  };
  press(Qt::Key_Down);  // nothing selected: the first examination
  EXPECT_EQ(chart.Selected(), 0);
  press(Qt::Key_Right);
  EXPECT_EQ(chart.Selected(), 1);
  press(Qt::Key_Down);
  EXPECT_EQ(chart.Selected(), 3);
  press(Qt::Key_End);
  EXPECT_EQ(chart.Selected(), 27);
  EXPECT_EQ(chart.ScrollOffset(), chart.ScrollBar()->maximum());  // the selection is in view
  press(Qt::Key_PageUp);
  EXPECT_LT(chart.Selected(), 27);
  EXPECT_GE(chart.CellRect(chart.Selected()).top(), chart.fontMetrics().height() + 6);
  press(Qt::Key_Home);
  EXPECT_EQ(chart.Selected(), 0);
  EXPECT_EQ(chart.ScrollOffset(), 0);
  press(Qt::Key_Up);  // at the top: stays
  EXPECT_EQ(chart.Selected(), 0);
  press(Qt::Key_Return);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), std::make_pair(int(SeriesChart::kOdOsRequested), 1));
  EXPECT_EQ(events[events.size() - 2], std::make_pair(int(SeriesChart::kEntrySelected), 1));

  // A delivery of a later examination: the strip scrolls to it, the selection stays.
  records.push_back(ChartRecords::Field('D', 2030, 1, 1));
  cells.clear();
  for (const ExaminationRecord& r : records) cells.push_back(&r);
  cells.insert(cells.end() - 1, nullptr);  // its row has no left eye
  block = ChartRecords::Block(cells);
  ASSERT_TRUE(chart.LoadData(u"LUMCHART"_s, block.data()));
  EXPECT_EQ(chart.Selected(), 0);
  EXPECT_EQ(chart.ScrollOffset(), chart.ScrollBar()->maximum());
  EXPECT_LE(chart.CellRect(29).bottom(), 400);

  // A patient without examinations says so.
  std::vector<std::intptr_t> empty = ChartRecords::Block({nullptr, nullptr});
  ASSERT_TRUE(chart.LoadData(u"LUMCHART"_s, empty.data()));
  EXPECT_EQ(Paint(chart, {350, 400})->Find(u"Ingen undersøkelser"_s).size(), 1u);
  EXPECT_EQ(chart.Selected(), -1);
}

// Up and down keep to the eye's column and pass rows where that eye has none; the Menu key
// and Shift+F10 open the selected entry's menu at that entry; unsaved examinations say so on
// the strip and on its printout.
TEST(ChartLayout, TheStripKeepsTheEyesColumnOpensItsMenuAtTheEntryAndMarksTheUnsaved) {
  // Rows: (a, b), (-, c), (d, -), (e, f).
  const ExaminationRecord a = ChartRecords::Field('S', 2010, 3, 1), b = ChartRecords::Field('D', 2010, 3, 1),
                          c = ChartRecords::Field('D', 2011, 5, 2), d = ChartRecords::Field('S', 2011, 5, 3),
                          e = ChartRecords::Field('S', 2012, 5, 3), f = ChartRecords::Field('D', 2012, 5, 3);
  std::vector<std::intptr_t> block = ChartRecords::Block({&a, &b, nullptr, &c, &d, nullptr, &e, &f});
  SeriesChart chart;
  chart.resize(350, 600);
  chart.show();
  std::vector<std::pair<int, int>> events;
  chart.SetEventSink([&](int dispid, std::vector<DispVariant>& args) {
    events.emplace_back(dispid, static_cast<int>(std::get<std::intptr_t*>(args[1])[1]));
  });
  ASSERT_TRUE(chart.LoadData(u"LUMCHART"_s, block.data()));
  const auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&chart, &event);
  };
  const struct {
    int from, key, to;
  } steps[] = {{0, Qt::Key_Down, 4}, {4, Qt::Key_Down, 6}, {6, Qt::Key_Down, 6}, {6, Qt::Key_Up, 4},
               {4, Qt::Key_Up, 0},   {1, Qt::Key_Down, 3}, {3, Qt::Key_Down, 7}, {7, Qt::Key_Up, 3},
               {7, Qt::Key_PageUp, 1}, {0, Qt::Key_PageDown, 6}};
  for (const auto& s : steps) {
    chart.Select(s.from, SeriesChart::kEntrySelected);
    press(s.key);
    EXPECT_EQ(chart.Selected(), s.to) << s.from << " key " << s.key;
  }

  // The menu from the keyboard: at the selected entry, and its choice asks for that entry.
  for (const bool shiftF10 : {false, true}) {
    SCOPED_TRACE(shiftF10);
    chart.Select(3, SeriesChart::kEntrySelected);
    QRect shown;
    int menus = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) {
          ++menus;
          shown = menu->geometry();
          QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
          QCoreApplication::sendEvent(menu, &down);
          QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
          QCoreApplication::sendEvent(menu, &enter);
          return;
        }
    });
    poll.start(30);
    events.clear();
    if (shiftF10) press(Qt::Key_F10, Qt::ShiftModifier);
    else press(Qt::Key_Menu);
    poll.stop();
    EXPECT_EQ(menus, 1);
    const QRectF cell = chart.CellRect(3);
    const QPoint at = chart.mapToGlobal(cell.center().toPoint());
    EXPECT_EQ(shown.topLeft(), at);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().second, 4);  // entry 4, the selected one
  }
  chart.Select(4, SeriesChart::kEntrySelected);
  press(Qt::Key_F10);  // F10 alone opens no menu

  // Two examinations not yet stored.
  std::intptr_t unsaved[] = {2, 3, 6};
  std::vector<DispVariant> args = {unsaved};
  DispVariant result;
  ASSERT_TRUE(chart.Invoke(SeriesChart::kMarkUnsavedDispid, args, result));
  EXPECT_TRUE(chart.Unsaved(3) && chart.Unsaved(6) && !chart.Unsaved(0));
  const auto texts = Paint(chart, {350, 600});
  EXPECT_EQ(texts->Find(u"Ikke lagret"_s).size(), 2u);
  ExpectClean(*texts, {350, 600});
  PrintedPages printout = PrintedPages::Of(chart);
  TextRecorder& printed = *printout.pages.at(0);
  EXPECT_EQ(printed.Find(u"Ikke lagret"_s).size(), 2u);
  // A new load forgets the marks until they are given again.
  ASSERT_TRUE(chart.LoadData(u"LUMCHART"_s, block.data()));
  EXPECT_FALSE(chart.Unsaved(3));
}

// One warning per fact, on screen and on paper: a patient without a registered
// birth date is told once however many examinations there are (and the age
// shown is marked as the examination's), a recorded birth date that is not the
// patient's once per date recorded.
TEST(ChartLayout, OneWarningPerFact) {
  const auto series = [](int count, const std::function<void(ExaminationRecord&, int)>& change) {
    std::vector<ExaminationRecord> records;
    for (int i = 0; i < count; ++i) {
      records.push_back(ChartRecords::Field('S', 2012 + i / 2, i % 2 == 0 ? 3 : 9, 4, 0.5 * i));
      change(records.back(), i);
    }
    return records;
  };
  const auto noBirthDate = [](ExaminationRecord& r, int) {
    r.PatientBirthDay = r.PatientBirthMonth = r.PatientBirthYear = 0;
    r.TestIdfPatientenAge = 61.5f;
  };
  const struct {
    const char* name;
    std::function<void(ExaminationRecord&, int)> change;
    QStringList warnings;
    const char* age;
  } cases[] = {
      {"no birth date", noBirthDate,
       {u"Advarsel: pasienten har ingen registrert fødselsdato; alderen er undersøkelsens"_s}, "61 år (undersøkelsens)"},
      {"one other date in all", [](ExaminationRecord& r, int) { r.TestIdfPatDobDay = 15; },
       {u"Advarsel: fødselsdato 15-02-1952 i 11 undersøkelser (04-03-2012 – 04-03-2017) avviker fra pasientens (14-02-1952)"_s},
       "65 år"},
      {"two other dates",
       [](ExaminationRecord& r, int i) {
         if (i == 3) r.TestIdfPatDobYear = 1953;
         if (i >= 9) r.TestIdfPatDobDay = 15;
       },
       {u"Advarsel: fødselsdato i undersøkelsen 04-09-2013 (14-02-1953) avviker fra pasientens (14-02-1952)"_s,
        u"Advarsel: fødselsdato 15-02-1952 i 2 undersøkelser (04-09-2016 – 04-03-2017) avviker fra pasientens (14-02-1952)"_s},
       "65 år"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ExaminationRecord> records = series(11, c.change);
    std::vector<const ExaminationRecord*> cells;
    for (const ExaminationRecord& r : records) cells.insert(cells.end(), {&r, nullptr});
    std::vector<std::intptr_t> block = ChartRecords::Block(cells);
    TrendChart trend;
    ASSERT_TRUE(trend.LoadData(u"LUMCHART"_s, block.data()));
    PrintedPages printout = PrintedPages::Of(trend);
    TextRecorder& printed = *printout.pages.at(0);
    const std::unique_ptr<TextRecorder> screen = Paint(trend, {672, 640});
    for (const TextRecorder* texts : {screen.get(), &printed}) {
      QStringList all;
      for (const auto& t : texts->Texts()) all << t.text;
      const QString joined = all.join(u' ');
      EXPECT_EQ(joined.count(u"Advarsel"_s), c.warnings.size()) << joined.toStdString();
      for (const QString& w : c.warnings) EXPECT_TRUE(joined.contains(w)) << w.toStdString();
      EXPECT_FALSE(joined.contains(u"()"_s));
      EXPECT_TRUE(joined.contains(QString::fromUtf8(c.age))) << joined.toStdString();
    }
  }
}

// The clinician's shaping of the trend as the chart shows it on both screens and
// on paper: the fields left out keep their maps with the reason on them, the
// fields before the baseline say so, the plots count them apart from the
// unreliable ones, the slopes and PoPLR rest on the rest, and the page says whose
// choice it was and when.
TEST(ChartLayout, TheCliniciansChoicesShapeTheTrendAndSayWhose) {
  std::vector<ExaminationRecord> records;
  for (int i = 0; i < 12; ++i) {
    records.push_back(ChartRecords::Field('S', 2012 + i / 2, i % 2 == 0 ? 3 : 9, 4, 0.6 * i));
    records.back().EntryNumber = 2 * i + 1;
  }
  std::vector<const ExaminationRecord*> cells;
  for (const ExaminationRecord& r : records) cells.insert(cells.end(), {&r, nullptr});
  std::vector<std::intptr_t> block = ChartRecords::Block(cells);
  const auto choice = [](bool leftOut, const QString& reason, const QString& by, const QString& on) {
    TrendSelection::Choice c;
    c.leftOut = leftOut;
    c.baseline = !leftOut;
    c.reason = reason;
    c.by = by;
    c.on = on;
    return c;
  };
  const std::map<int, TrendSelection::Choice> chosen = {
      {3, choice(false, {}, u"KARI"_s, u"04-01-2027"_s)},                 // field 1 the baseline
      {9, choice(true, u"Læringseffekt"_s, u"OLA"_s, u"03-01-2027"_s)},   // field 4
      {15, choice(true, u"Feil øye"_s, u"OLA"_s, u"03-01-2027"_s)}};      // field 7
  TrendChart trend;
  trend.SetChoices(TrendSelection::Text(chosen));  // before the load, as the view gives them
  ASSERT_TRUE(trend.LoadData(u"LUMCHART"_s, block.data()));
  EXPECT_EQ(trend.Progression().Regressed(), 9);
  EXPECT_EQ(trend.Progression().chosenLeftOut, 3);  // two left out, one before the baseline
  const std::vector<bool> regressed = {false, true, true, true, false, true, true, false, true, true, true, true};
  EXPECT_EQ(trend.Progression().regressed, regressed);

  PrintedPages printout = PrintedPages::Of(trend);
  TextRecorder& printed = *printout.pages.at(0);
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    const std::unique_ptr<TextRecorder> shown = Paint(trend, screen.analysis);
    ExpectClean(*shown, screen.analysis);
    for (const TextRecorder* texts : {shown.get(), &printed}) {
      EXPECT_EQ(texts->Find(u"2 av 12 utelatt av OLA, 03-01-2027"_s).size(), 1u);
      EXPECT_EQ(texts->Find(u"Grunnlinje 04-09-2012 (1 før den), satt av KARI, 04-01-2027"_s).size(), 1u);
      QStringList all;
      for (const auto& t : texts->Texts()) all << t.text;
      const QString joined = all.join(u' ');
      EXPECT_TRUE(joined.contains(u"Utelatt: Læringseffekt"_s)) << joined.toStdString();
      EXPECT_TRUE(joined.contains(u"Utelatt: Feil øye"_s));
      EXPECT_TRUE(joined.contains(u"Før grunnlinjen"_s));
      EXPECT_GE(joined.count(u"3 utelatt av klinikeren (hul firkant)"_s), 3) << joined.toStdString();  // MS, MTD, MD
      EXPECT_TRUE(joined.contains(u"9 av 12 undersøkelser, 3 utelatt av klinikeren"_s)) << joined.toStdString();
    }
  }
  EXPECT_TRUE(printed.Overlaps().isEmpty()) << printed.Overlaps().join(u'\n').toStdString();

  // Taken back in: the trend is the whole series again.
  trend.SetChoices({});
  EXPECT_EQ(trend.Progression().Regressed(), 12);
  EXPECT_TRUE(Paint(trend, {672, 640})->Find(u"utelatt av"_s).empty());
}

// In English too the trend's summaries and the events' texts stay whole on the smaller screen.
TEST(ChartLayout, TheEnglishTrendKeepsItsTextsWhole) {
  UiTranslation english;
  ASSERT_TRUE(english.Install(UiLanguage::English));
  Series s = LeftTrend(14);
  TrendChart trend;
  ASSERT_TRUE(trend.LoadData(u"LUMCHART"_s, s.block.data()));
  const auto texts = Paint(trend, kScreens[0].analysis);
  ExpectClean(*texts, kScreens[0].analysis);
  for (const auto& cut : texts->Find(u"…"_s)) ADD_FAILURE() << "cut: " << cut.text.toStdString();
  EXPECT_FALSE(texts->Find(u"two-sided"_s).empty());
  EXPECT_FALSE(texts->Find(u"Events (PD)"_s).empty());
}

// The series strip marks an unreliable field beside its time; a printout of both
// eyes is named in the user interface's language.
TEST(ChartLayout, TheStripMarksAnUnreliableFieldAndBothEyesAreNamedInTheLanguage) {
  ExaminationRecord os = ChartRecords::Field('S', 2020, 1, 1), od = ChartRecords::Field('D', 2020, 1, 1);
  od.TRFixLostHits = 8;  // 8 of 16: over the limit
  std::vector<std::intptr_t> block = ChartRecords::Block({&os, &od});
  SeriesChart strip;
  ASSERT_TRUE(strip.LoadData(u"LUMCHART"_s, block.data()));
  const auto texts = Paint(strip, {350, 400});
  ExpectClean(*texts, {350, 400});
  EXPECT_EQ(texts->Find(u"upålitelig"_s).size(), 1u);
  OdOsChart odos;
  ASSERT_TRUE(odos.LoadData(u"LUMCHART"_s, block.data()));
  EXPECT_TRUE(odos.FileStem().contains(u" - OS og OD - "_s)) << odos.FileStem().toStdString();
  UiTranslation english;
  ASSERT_TRUE(english.Install(UiLanguage::English));
  EXPECT_TRUE(odos.FileStem().contains(u" - OS and OD - "_s)) << odos.FileStem().toStdString();
  EXPECT_FALSE(odos.FileStem().contains(u" og "_s));
  EXPECT_EQ(Paint(strip, {350, 400})->Find(u"unreliable"_s).size(), 1u);
}
