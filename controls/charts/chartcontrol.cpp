/*
 * A chart widget that its host drives through numbered calls. Invoke matches the number and passes
 * the work on; LoadData fills m_cells with copies of the host's records, and painting, identity
 * and file name are drawn from those copies. Screen and paper share PaintChart: paintEvent calls
 * it directly, while PaintPrintedPage first draws the page frame and then reaches it through
 * PaintPage. For printing and preview the control hands itself to PagePrinter.
 */
#include "controls/charts/chartcontrol.h"

#include "controls/charts/pageframe.h"
#include "controls/charts/pageprinter.h"
#include "platform/system/uitext.h"

#include <QPainter>

#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// The record's floats come from instruments and files: one that is not a number,
// or far beyond any field's range, is charted as 0 instead of as broken geometry.
void Tame(float& value) {
  // The isfinite test is needed beside the limit, since NaN compares false with any number and
  // would pass it.
  if (!std::isfinite(value) || std::abs(value) > 1e6f) value = 0;
}

void TameFloats(ExaminationRecord& r) {
  Tame(r.TestIdfPatientenAge);
  Tame(r.TMBackgrdIntensity);
  Tame(r.TMStimulusDuration);
  for (PointValue& v : r.PointValues) Tame(v.PointBaseNorm);
}

}  // namespace

ChartControl::ChartControl(const Dispids& dispids, const QString& analysisName, QWidget* parent)
    : QWidget(parent), m_dispids(dispids), m_analysisName(analysisName) {
  // Without this a child widget does not fill its background, and the white set below would not
  // show.
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

// Returning true means the call was recognised, not that it succeeded: loadData with arguments of
// the wrong type returns true with a false result. An unknown number, or a wrong argument count
// where one is tested, returns false.
bool ChartControl::Invoke(int dispid, std::vector<DispVariant>& args, DispVariant& result) {
  if (dispid == m_dispids.setBounds && args.size() == 4) {
    const int w = DispInt(args[2]), h = DispInt(args[3]);
    setGeometry(DispInt(args[0]), DispInt(args[1]), w, h);
    // An empty or negative size hides the control.
    setVisible(w > 0 && h > 0);
    return true;
  }
  if (dispid == m_dispids.loadData && args.size() == 3) {
    const auto* tag = std::get_if<QString>(&args[0]);
    const auto* cells = std::get_if<std::intptr_t*>(&args[2]);
    result = tag && cells && LoadData(*tag, *cells);
    return true;
  }
  if (dispid == m_dispids.refresh) {
    update();
    return true;
  }
  if (dispid == kPreviewDispid) {
    result = PreviewChart();
    return true;
  }
  if (dispid == m_dispids.printChart) {
    result = PrintChart();
    return true;
  }
  // An isCurrentItem of 0 means the chart does not offer this call, so a dispid of 0 must not
  // match it.
  if (dispid == m_dispids.isCurrentItem && m_dispids.isCurrentItem != 0 && args.size() == 1) {
    result = IsCurrentItem(DispInt(args[0]));
    return true;
  }
  return false;
}

bool ChartControl::LoadData(const QString& ownerTag, const std::intptr_t* cells) {
  if (ownerTag != QLatin1String(kOwnerTag) || !cells) return false;
  // The first element is the count, and that many record addresses follow it.
  const std::intptr_t count = cells[0];
  // Checked before the count sizes the vector and bounds the loop; on refusal the records loaded
  // earlier stay.
  if (count < 0 || count > 10000) return false;
  Take(cells + 1, static_cast<int>(count));
  Loaded();
  return true;
}

// Cell k keeps its place even when its address is 0, as an empty optional. Every other address
// must point to a whole ExaminationRecord; it is copied, so the control does not depend on the
// host's memory after the call.
void ChartControl::Take(const std::intptr_t* cells, int count) {
  m_cells.assign(static_cast<std::size_t>(count), std::nullopt);
  for (int k = 0; k < count; ++k) {
    if (cells[k] == 0) continue;
    ExaminationRecord copy;
    std::memcpy(&copy, reinterpret_cast<const void*>(cells[k]), sizeof copy);
    Tame(copy);
    m_cells[static_cast<std::size_t>(k)] = copy;
  }
}

void ChartControl::Tame(ExaminationRecord& record) { TameFloats(record); }

const ExaminationRecord* ChartControl::FirstRecord() const {
  for (const auto& cell : m_cells)
    if (cell) return &*cell;
  return nullptr;
}

void ChartControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  PaintChart(painter, rect());
}

// The pointers lead into m_cells and hold only until the next Take. Empty cells are skipped, so an
// index here may differ from the cell's: with cell 0 empty, cell 1 comes first.
std::vector<const ExaminationRecord*> ChartControl::Records() const {
  std::vector<const ExaminationRecord*> records;
  for (const auto& cell : m_cells)
    if (cell) records.push_back(&*cell);
  return records;
}

PageIdentity ChartControl::Identity() const {
  PageIdentity id;
  if (const ExaminationRecord* r = FirstRecord()) id = PageIdentity::Of(*r);
  // The register's number, never the one a perimeter gave the record.
  id.patientNumber = AmbientText(kAmbientPatientNumber).trimmed();
  const QString marks = AmbientText(kAmbientIdentityMarks);
  // The first record that yields a mark decides; later ones cannot replace it.
  for (const ExaminationRecord* r : Records())
    if (id.identityMark.isEmpty()) id.identityMark = PageIdentity::MarkOf(*r, marks);
  id.analysis = m_analysisName;
  return id;
}

PageIdentity ChartControl::PrintIdentity() const {
  PageIdentity id = Identity();
  id.clinic = AmbientText(kAmbientClinicName).trimmed();
  if (id.clinic.isEmpty()) id.clinic = QString::fromLatin1(PageIdentity::kDefaultClinic);
  id.printedBy = AmbientText(kAmbientUserName).trimmed();
  id.printedAt = QDateTime::currentDateTime();
  return id;
}

QString ChartControl::FileStem() const {
  const ExaminationRecord* r = FirstRecord();
  const QString patient = r ? PageIdentity::Of(*r).patientName : QString();
  QStringList parts = {patient.isEmpty() ? UI_TR("Lumetra", "Pasient") : patient, m_analysisName};
  if (r) {
    const int eye = std::int16_t(r->TestIdfEye);
    // Any other eye value adds no part to the name, while the date is still added.
    if (eye == 'D' || eye == 'S') parts << (eye == 'D' ? u"OD"_s : u"OS"_s);
    parts << QString::asprintf("%04d-%02d-%02d", int(std::int16_t(r->TestIdfTestDateYear)),
                               int(std::int16_t(r->TestIdfTestDateMonth)), int(std::int16_t(r->TestIdfTestDateDay)));
  }
  return parts.join(u" - "_s);
}

// Type and content area must be set up as in PaintPrintedPage, or the count would not match the
// pages painted. An identity mark is passed on because Content takes it into account, and an empty
// chart still gives one page.
int ChartControl::PrintedPageCount(QPainter& painter, const QRectF& page) {
  painter.save();
  PageFrame::SetType(painter, PageFrame::kBodyType);
  const bool marked = !Identity().identityMark.isEmpty();
  const int count = std::max(1, PageCount(painter, PageFrame::Content(painter, page, marked)));
  painter.restore();
  return count;
}

void ChartControl::PaintPrintedPage(QPainter& painter, const QRectF& page, const PageIdentity& identity, int index,
                                    int count) {
  painter.save();
  const QRectF content = PageFrame::Paint(painter, page, identity, index, count);
  PageFrame::SetType(painter, PageFrame::kBodyType);
  PaintPage(painter, content, index);
  painter.restore();
}

void ChartControl::PaintPage(QPainter& painter, const QRectF& content, int) {
  painter.save();
  // PaintChart is given a rectangle starting at (0, 0), so the origin is moved to the content's
  // corner; the size is rounded to whole units, 500.6 becoming 501.
  painter.translate(content.topLeft());
  PaintChart(painter, QRect(QPoint(0, 0), content.size().toSize()));
  painter.restore();
}

QString ChartControl::PrintChart() { return PagePrinter::Print(*this); }

bool ChartControl::PreviewChart() { return PagePrinter::Preview(*this, window()); }
