/*
 * Paints the chart controls off screen and judges them by what reaches the image and by the events
 * they send. Small hand-made records are passed by address in a block of integers, a count
 * followed by one cell per field. LoadData takes the block, PaintChart draws it into a white
 * image, and the non-white pixels are counted or two images compared. The records must outlive the
 * painting, since the cells are bare addresses.
 */
#include "controls/charts/odoschart.h"
#include "controls/charts/serieschart.h"
#include "controls/charts/singlechart.h"
#include "controls/charts/trendchart.h"
#include "exam/examinationrecord.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <limits>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Builds a record with four points, each 4 dB lower than the one before: base 30 gives 30, 26, 22
// and 18 against a normal of 30. A base of -1 makes every threshold negative. Members not set here
// stay zero.
ExaminationRecord Field(char eye, int year, int base) {
  ExaminationRecord r{};
  r.TestIdfEye = eye;
  r.TestIdfTestDateYear = static_cast<std::int16_t>(year);
  r.TestIdfTestDateMonth = 6;
  r.TestIdfTestDateDay = 1;
  r.PtNrMax = 4;
  const int xs[] = {-3, 3, 15, 9}, ys[] = {3, 3, -3, -9};
  for (int i = 0; i < 4; ++i) {
    // The x values are written for a right eye and mirrored for a left one, so 15 becomes -15.
    r.PointCoordinates[i].PointCoordinateX = static_cast<std::int16_t>(eye == 'S' ? -xs[i] : xs[i]);
    r.PointCoordinates[i].PointCoordinateY = static_cast<std::int16_t>(ys[i]);
    r.PointValues[i].PointBasedB1 = static_cast<std::int16_t>(base - 4 * i);
    r.PointValues[i].PointBaseNorm = 30.0f;
  }
  return r;
}

// The chart painted on white.
QImage Painting(ChartControl& chart) {
  QImage image(700, 500, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  chart.PaintChart(painter, image.rect());
  // Painting has to end before the image is handed out, as a painter must not be active on an
  // image that is moved or copied away.
  painter.end();
  return image;
}

// The pixels of a painting that are not white.
int Ink(const QImage& image) {
  int inked = 0;
  // Every second pixel in both directions is enough for comparing: 350 × 250 samples of the 700 ×
  // 500 image.
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) inked += image.pixel(x, y) != qRgb(255, 255, 255);
  return inked;
}

int Inked(ChartControl& chart) { return Ink(Painting(chart)); }

std::vector<std::unique_ptr<ChartControl>> AllCharts() {
  std::vector<std::unique_ptr<ChartControl>> charts;
  charts.push_back(std::make_unique<SeriesChart>());
  charts.push_back(std::make_unique<SingleChart>());
  charts.push_back(std::make_unique<OdOsChart>());
  charts.push_back(std::make_unique<TrendChart>());
  return charts;
}

}  // namespace

// Every chart takes empty, single and full blocks, and draws more for more data;
// the single-field chart, which shows the block's first field, draws another
// field differently.
TEST(Charts, EachChartPaintsEveryKindOfBlock) {
  const std::vector<ExaminationRecord> fields = {Field('S', 2010, 30), Field('D', 2010, 28), Field('S', 2012, 26),
                                                 Field('S', 2014, 22), Field('D', 2015, -1)};
  // Index -1 makes an empty cell: block({0, -1}) gives {2, address of fields[0], 0}.
  auto block = [&](std::vector<int> which) {
    std::vector<std::intptr_t> cells = {static_cast<std::intptr_t>(which.size())};
    for (int k : which) cells.push_back(k < 0 ? 0 : reinterpret_cast<std::intptr_t>(&fields[static_cast<std::size_t>(k)]));
    return cells;
  };
  std::vector<std::unique_ptr<ChartControl>> charts = AllCharts();
  for (auto& chart : charts) {
    SCOPED_TRACE(chart->metaObject()->className());
    chart->resize(700, 500);
    const int empty = Inked(*chart);  // nothing loaded yet
    std::vector<std::intptr_t> one = block({0});
    ASSERT_TRUE(chart->LoadData(u"LUMCHART"_s, one.data()));
    const QImage single = Painting(*chart);
    EXPECT_GT(Ink(single), empty);
    // Fields 0 and 3 are both left eyes, so the difference must come from the values or the date,
    // not from a mirrored grid.
    if (dynamic_cast<SingleChart*>(chart.get())) {
      std::vector<std::intptr_t> other = block({3});
      ASSERT_TRUE(chart->LoadData(u"LUMCHART"_s, other.data()));
      EXPECT_TRUE(Painting(*chart) != single) << "another field, the same painting";
    }
    // Read as left and right pairs, these are four rows: both eyes, right only, left only, left
    // only.
    std::vector<std::intptr_t> many = block({0, 1, -1, 4, 2, -1, 3, -1});
    ASSERT_TRUE(chart->LoadData(u"LUMCHART"_s, many.data()));
    const QImage more = Painting(*chart);
    if (!dynamic_cast<SingleChart*>(chart.get())) {
      EXPECT_GT(Ink(more), Ink(single)) << "more data, no more drawn";
    }
    std::vector<std::intptr_t> none = block({-1, -1});
    ASSERT_TRUE(chart->LoadData(u"LUMCHART"_s, none.data()));
    // Only has to complete; how much an all-empty block draws is left open.
    Inked(*chart);
    EXPECT_FALSE(chart->LoadData(u"SOMEONE"_s, one.data()));  // another owner's block
  }
}

TEST(Charts, SeriesChartSelectsOnlyExaminationsAndAnswersForThem) {
  const ExaminationRecord a = Field('S', 2010, 30);
  std::vector<std::intptr_t> cells = {2, reinterpret_cast<std::intptr_t>(&a), 0};
  SeriesChart chart;
  chart.resize(350, 400);
  ASSERT_TRUE(chart.LoadData(u"LUMCHART"_s, cells.data()));
  std::vector<std::intptr_t> seen;
  // Keeps two numbers per event, its id and the entry at index 1 of the array in the second
  // argument.
  chart.SetEventSink([&](int dispid, std::vector<DispVariant>& args) {
    seen.push_back(dispid);
    seen.push_back(std::get<std::intptr_t*>(args[1])[1]);
  });
  chart.Select(1, SeriesChart::kEntrySelected);  // the empty right side
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(chart.IsCurrentItem(0));
  EXPECT_EQ(chart.PositionAt(QPoint(10, 30)), 0);
  EXPECT_EQ(chart.PositionAt(QPoint(300, 30)), 1);
  chart.Select(chart.PositionAt(QPoint(10, 30)), SeriesChart::kTrendRequested);
  // Exactly one pair also proves that the earlier selection of the empty side sent nothing.
  EXPECT_EQ(seen, (std::vector<std::intptr_t>{SeriesChart::kTrendRequested, 1}));
  EXPECT_TRUE(chart.IsCurrentItem(0));
  EXPECT_FALSE(chart.IsCurrentItem(1));
}

// Floats from outside that are no numbers, or absurdly large, paint as nothing
// broken: no invalid geometry reaches the painter (Qt would warn about each path).
TEST(Charts, NotANumberInARecordPaintsNoBrokenGeometry) {
  // Static because a message handler is a plain function pointer and its lambda can't capture;
  // cleared because it outlives a single run of the test.
  static QStringList warnings;
  warnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg) warnings << text;
  });
  std::vector<ExaminationRecord> fields = {Field('S', 2010, 30), Field('S', 2012, 26), Field('S', 2014, 22)};
  // The last value is finite, so a check for NaN and infinity alone would let it through.
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -3e38f};
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 4; ++i) fields[static_cast<std::size_t>(k)].PointValues[i].PointBaseNorm = bad[k];
    fields[static_cast<std::size_t>(k)].TMStimulusDuration = bad[k];
  }
  std::vector<std::intptr_t> cells = {3};
  for (const ExaminationRecord& f : fields) cells.push_back(reinterpret_cast<std::intptr_t>(&f));
  std::vector<std::unique_ptr<ChartControl>> charts = AllCharts();
  for (auto& chart : charts) {
    chart->resize(700, 500);
    ASSERT_TRUE(chart->LoadData(u"LUMCHART"_s, cells.data()));
    Inked(*chart);
  }
  qInstallMessageHandler(previous);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}
