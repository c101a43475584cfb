// lumetra-analyse --pdf: the printout of one analysis, rendered offscreen by the
// chart that shows it in the program.
#include "controls/charts/chartcontrol.h"
#include "controls/charts/odoschart.h"
#include "controls/charts/pageprinter.h"
#include "controls/charts/singlechart.h"
#include "controls/charts/trendchart.h"
#include "exam/examinationrecord.h"
#include "platform/system/uitext.h"


#include <algorithm>
#include <iostream>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// Tuples compare element by element from the year down, so 2023-12-31 23:59:00 sorts before
// 2024-01-01 00:00:00.
auto Moment(const ExaminationRecord& r) {
  return std::tuple(int(r.TestIdfTestDateYear), int(r.TestIdfTestDateMonth), int(r.TestIdfTestDateDay),
                    int(r.TestIdfTestTimeHour), int(r.TestIdfTestTimeMinute), int(r.TestIdfTestTimeSecond));
}

// The result points into records and holds only while that vector is unchanged. Null means no
// record of that eye; among several, the first in the given order wins, not the earliest by date.
const ExaminationRecord* FirstOfEye(const std::vector<ExaminationRecord>& records, int eye) {
  const auto it = std::find_if(records.begin(), records.end(),
                               [&](const ExaminationRecord& r) { return std::int16_t(r.TestIdfEye) == eye; });
  return it == records.end() ? nullptr : &*it;
}

std::intptr_t Cell(const ExaminationRecord* r) { return reinterpret_cast<std::intptr_t>(r); }

}  // namespace

// Runs inside main's QApplication, with the locale's translation installed.
int RenderPdf(const std::vector<ExaminationRecord>& input, const QString& analysis, const QString& out) {

  // Only the trend uses this sorted copy; single and odos take the records in the order given.
  // Records of the same moment keep their input order.
  std::vector<ExaminationRecord> records = input;
  std::stable_sort(records.begin(), records.end(),
                   [](const ExaminationRecord& a, const ExaminationRecord& b) { return Moment(a) < Moment(b); });
  // The chart data block as the program hands it over: cell 0 a count, then
  // record addresses with the left eye first in each row.
  std::vector<std::intptr_t> cells;
  std::unique_ptr<ChartControl> chart;
  // Declared out here because cells can hold addresses of its elements, which must stay valid
  // until the PDF is written.
  std::vector<ExaminationRecord> copies;
  if (analysis == u"single") {
    chart = std::make_unique<SingleChart>();
    cells = {1, Cell(&input.front())};
  } else if (analysis == u"odos") {
    const ExaminationRecord* left = FirstOfEye(input, 'S');
    const ExaminationRecord* right = FirstOfEye(input, 'D');
    if (!left || !right) {
      std::cerr << "lumetra-analyse: " << UI_TR("Lumetra", "--analysis odos vil ha et høyre og et venstre øye").toStdString()
                << '\n';
      return 2;
    }
    // The entry numbers are rewritten, so this works on copies; the addresses are taken only once
    // the vector has its final size.
    copies = {*left, *right};
    copies[0].EntryNumber = 0;
    copies[1].EntryNumber = 1;
    chart = std::make_unique<OdOsChart>();
    cells = {2, Cell(&copies[0]), Cell(&copies[1])};
  } else {
    // An analysis name other than single and odos ends up here. front() needs at least one record.
    const std::int16_t eye = records.front().TestIdfEye;
    if (std::any_of(records.begin(), records.end(), [&](const ExaminationRecord& r) { return r.TestIdfEye != eye; })) {
      std::cerr << "lumetra-analyse: " << UI_TR("Lumetra", "--analysis trend vil ha postene til ett øye").toStdString()
                << '\n';
      return 2;
    }
    chart = std::make_unique<TrendChart>();
    // The count covers cells, not records: three left-eye records a, b, c give 6, a, 0, b, 0, c,
    // 0, with 0 in the place of the other eye.
    cells = {static_cast<std::intptr_t>(2 * records.size())};
    for (const ExaminationRecord& r : records) {
      const bool left = eye == 'S';
      cells.push_back(left ? Cell(&r) : 0);
      cells.push_back(left ? 0 : Cell(&r));
    }
  }
  chart->resize(900, 640);
  // The data pointer is taken only after the last push_back, which may move the cells.
  if (!chart->LoadData(QString::fromLatin1(ChartControl::kOwnerTag), cells.data())) return 1;
  if (!PagePrinter::WritePdf(*chart, out)) {
    std::cerr << "lumetra-analyse: " << UI_TR("Lumetra", "kan ikke skrive %1").arg(out).toStdString() << '\n';
    return 1;
  }
  return 0;
}
