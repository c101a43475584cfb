/*
 * Draws one visual field as a grey map or a map of numbers, and lays out the text blocks that go
 * with it. Both maps scale degrees to the smaller side of their area and grow beyond 30° when a
 * point lies further out. The text blocks turn record fields into items, and Flow breaks these
 * into lines and reports the height used. Blocks are stacked by shifting the top of the area by
 * the height returned so far. Flow can also measure without drawing, which lets callers plan a
 * layout before painting it.
 */
#include "controls/charts/fieldpainter.h"

#include "controls/analysis/recordfacts.h"
#include "controls/charts/cellnumbers.h"
#include "controls/charts/numbertext.h"
#include "controls/charts/pageidentity.h"
#include "exam/recordtext.h"
#include "platform/system/uitext.h"

#include <QFontMetricsF>
#include <QRegularExpression>

#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The record's text bytes are read as Latin-1, one character a byte.
QString Text(std::string_view bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The extent of the field in degrees: at least the 24-2 grid, more when needed.
double Extent(const FieldAnalysis& f) {
  // The added 3 is half the 6° spacing, so the outermost square fits whole. A point at x = -33
  // widens the extent to 36, while points within 27° leave it at 30.
  double e = 30;
  for (const auto& p : f.points) e = std::max({e, std::abs(double(p.x)) + 3, std::abs(double(p.y)) + 3});
  return e;
}

QPointF Place(const QRectF& area, double extent, int x, int y) {
  // One scale serves both axes, so the field stays square and centred. In a 300 × 200 area with
  // extent 30 it is 200 / 60 = 3.33 units a degree, which puts (9, -3) 30 to the right of and 10
  // below the centre; y is subtracted because the painter's y grows downwards.
  const double s = std::min(area.width(), area.height()) / (2 * extent);
  return {area.center().x() + x * s, area.center().y() - y * s};
}

// A number as the perimeter wrote it ("-1.25", "0,8") in the form of the user
// interface: a decimal comma, a decimal point in English.
QString ShownNumber(QString text) {
  // Only a plain decimal number is converted. A whole number, a fraction such as "20/40" or free
  // text fails the match and is shown as recorded.
  static const QRegularExpression number(u"^[+-]?\\d+[.,]\\d+$"_s);
  if (!number.match(text).hasMatch()) return text;
  return QLocale().language() == QLocale::English ? text.replace(u',', u'.') : text.replace(u'.', u',');
}

// The horizontal and vertical meridian across the field's square, not the whole area.
void Axes(QPainter& p, const QRectF& area) {
  const double half = std::min(area.width(), area.height()) / 2;
  const QPointF c = area.center();
  p.drawLine(QPointF(c.x() - half, c.y()), QPointF(c.x() + half, c.y()));
  p.drawLine(QPointF(c.x(), c.y() - half), QPointF(c.x(), c.y() + half));
}

}  // namespace

void FieldPainter::Grayscale(QPainter& p, const QRectF& area, const FieldAnalysis& f) {
  const double extent = Extent(f);
  // Units per degree times 6, so the squares of neighbouring locations meet without gaps.
  const double cell = std::min(area.width(), area.height()) / (2 * extent) * 6;  // 6° spacing
  p.save();
  p.setPen(Qt::NoPen);
  for (const auto& pt : f.points) {
    // Black is 0 dB or less and white 35 dB or more, so 28 dB gives level 0.8. The blind spot is
    // black whatever was measured there.
    const double level = pt.blindSpot ? 0 : std::clamp(pt.measured / 35.0, 0.0, 1.0);
    p.setBrush(QColor::fromRgbF(level, level, level));
    const QPointF c = Place(area, extent, pt.x, pt.y);
    p.drawRect(QRectF(c.x() - cell / 2, c.y() - cell / 2, cell, cell));
  }
  // A pen of width 0 is cosmetic: one device pixel at any scale of the painter. The axes come
  // after the squares, which would otherwise cover them.
  p.setPen(QPen(QColor(160, 160, 160), 0));
  Axes(p, area);
  p.restore();
}

double FieldPainter::GrayLegend(QPainter& p, const QRectF& area) {
  const QFontMetricsF m(p.font());
  const double line = m.height();
  const QString low = u"0"_s, high = UI_TR("Lumetra", "%1 dB").arg(35);
  const double lowWidth = m.horizontalAdvance(low) + 2, highWidth = m.horizontalAdvance(high) + 2;
  // The ramp takes what the two labels and the gaps of 4 leave, up to eight line heights.
  const double ramp = std::min(area.width() - lowWidth - highWidth - 8, line * 8);
  // With less than two line heights for the ramp nothing is drawn, and the 0 tells the caller that
  // no space was taken.
  if (ramp < line * 2) return 0;
  const double left = area.center().x() - (lowWidth + ramp + highWidth + 8) / 2;
  p.save();
  p.setPen(Qt::black);
  p.drawText(QRectF(left, area.top(), lowWidth, line), Qt::AlignRight | Qt::AlignVCenter, low);
  const QRectF bar(left + lowWidth + 4, area.top() + line * 0.2, ramp, line * 0.6);
  constexpr int kSteps = 8;  // the same steps of grey as the map's squares take
  p.setPen(Qt::NoPen);
  for (int i = 0; i < kSteps; ++i) {
    // Each step shows the grey at its middle, from 0.0625 to 0.9375, so neither pure black nor
    // pure white occurs in the ramp.
    const double level = (i + 0.5) / kSteps;
    p.setBrush(QColor::fromRgbF(level, level, level));
    // The extra 0.5 makes each step overlap the next, which hides seams from rounding. The frame
    // is drawn afterwards, over the edges.
    p.drawRect(QRectF(bar.left() + i * ramp / kSteps, bar.top(), ramp / kSteps + 0.5, bar.height()));
  }
  p.setPen(QPen(QColor(120, 120, 120), 0));
  p.setBrush(Qt::NoBrush);
  p.drawRect(bar);
  p.setPen(Qt::black);
  p.drawText(QRectF(bar.right() + 4, area.top(), highWidth, line), Qt::AlignLeft | Qt::AlignVCenter, high);
  p.restore();
  return line;
}

// Draws the measured thresholds or one of the two deviations as numbers over the axes. The column
// spacing may exceed the row spacing to give the digits room, so the map can be wider than it is
// high. The placing function is handed to CellNumbers, which is used twice: first for the map's
// area, then for the numbers.
void FieldPainter::Numbers(QPainter& p, const QRectF& area, const FieldAnalysis& f, Values values) {
  std::vector<CellNumbers::Number> numbers;
  for (const auto& pt : f.points) {
    // The blind spot has a number on the threshold map but is left out of both deviation maps. The
    // placing function below repeats this condition, so that cells and numbers cover the same
    // points; change them together.
    if (values != kThreshold && pt.blindSpot) continue;
    const double deviation = values == kTotalDeviation ? pt.td : pt.pd;
    // Deviations of -5 dB or worse are red; thresholds are black throughout.
    CellNumbers::Number n{double(pt.x), double(pt.y), values == kThreshold ? pt.measured : deviation, 0,
                          values != kThreshold && deviation <= -5 ? QColor(170, 0, 0) : QColor(Qt::black), {}};
    // The conversion to int cuts the decimals off rather than rounding: 27.6 is shown as 27. A
    // point that was not seen shows "<0" whatever its measured value.
    if (values == kThreshold) n.text = pt.seen ? QString::number(int(pt.measured)) : u"<0"_s;
    numbers.push_back(n);
  }
  // The columns as far apart as the area allows numbers, the rows as the field's scale.
  const CellNumbers::Place place = [&f, values](const QRectF& a) {
    const double extent = Extent(f);
    const double sy = std::min(a.width(), a.height()) / (2 * extent);
    const double sx = std::min(a.width() / (2 * extent), sy * CellNumbers::kWidest);
    CellNumbers::Cells cells{sx * 6, sy * 6, {}};
    for (const auto& pt : f.points)
      if (values == kThreshold || !pt.blindSpot)
        cells.centres.push_back({a.center().x() + pt.x * sx, a.center().y() - pt.y * sy});
    return cells;
  };
  p.save();
  p.setPen(QPen(QColor(200, 200, 200), 0));
  // Numbers, place and 0.42 must be the same here and in the Paint call below, since the axes are
  // laid out from this area and have to cross where the numbers are centred.
  const QRectF map = CellNumbers::MapArea(p, area, numbers, place, 0.42);
  const double extent = Extent(f), sy = std::min(map.width(), map.height()) / (2 * extent);
  // This is the column scale of the placing function multiplied by the extent, so the horizontal
  // axis ends where the widened columns do.
  const double halfWidth = std::min(map.width() / 2, sy * CellNumbers::kWidest * extent);
  p.drawLine(QPointF(map.center().x() - halfWidth, map.center().y()), QPointF(map.center().x() + halfWidth, map.center().y()));
  p.drawLine(QPointF(map.center().x(), map.center().y() - sy * extent), QPointF(map.center().x(), map.center().y() + sy * extent));
  p.restore();
  CellNumbers::Paint(p, area, numbers, place, 0.42);
}

QString FieldPainter::EyeName(const ExaminationRecord& r) {
  // The field is read as a 16-bit number and compared with the letter codes; a value other than
  // 'D' or 'S' gives the unknown eye.
  const int eye = std::int16_t(r.TestIdfEye);
  return eye == 'D'   ? UI_TR("Lumetra", "Høyre øye (OD)")
         : eye == 'S' ? UI_TR("Lumetra", "Venstre øye (OS)")
                      : UI_TR("Lumetra", "Øye ukjent");
}

QString FieldPainter::DateTime(const ExaminationRecord& r) {
  return QString::asprintf("%02d-%02d-%d %02d:%02d", int(r.TestIdfTestDateDay), int(r.TestIdfTestDateMonth),
                           int(r.TestIdfTestDateYear), int(r.TestIdfTestTimeHour), int(r.TestIdfTestTimeMinute));
}

QString FieldPainter::Date(const ExaminationRecord& r) {
  return QString::asprintf("%02d-%02d-%d", int(r.TestIdfTestDateDay), int(r.TestIdfTestDateMonth),
                           int(r.TestIdfTestDateYear));
}

QString FieldPainter::Program(const ExaminationRecord& r) {
  const QString name = Text(RecordText(r.TestIdfProgrammName));
  return name.isEmpty() ? UI_TR("Lumetra", "Program %1").arg(r.TestIdfProgrammNumber) : name;
}

// Items are placed from left to right with a gap of three spaces and wrap to a new line when the
// next one does not fit. A first pass cuts items wider than the area into pieces, a second places
// the pieces. Only the area's left, top and width matter; its height is not checked, so text can
// run past the bottom and the caller must use the returned height.
double FieldPainter::Flow(QPainter& p, const QRectF& area, const std::vector<Item>& items, bool draw) {
  const QFontMetricsF m(p.font());
  const double line = m.height() + 2;
  const double gap = m.horizontalAdvance(u"   "_s);
  double x = 0, y = 0;
  p.save();
  // An item wider than the area flows word by word.
  std::vector<Item> pieces;
  for (const Item& item : items) {
    // The extra 1 is slack for rounding, and the same slack is used in the placing pass, so an
    // item that passes here also fits a line there.
    if (m.horizontalAdvance(item.text) + 1 <= area.width()) {
      pieces.push_back(item);
      continue;
    }
    QString piece;
    // The split is at ordinary spaces only, so words joined by a no-break space stay together. A
    // single word wider than the area becomes a piece of its own and is shortened with an ellipsis
    // when drawn.
    for (const QString& word : item.text.split(u' ', Qt::SkipEmptyParts)) {
      const QString longer = piece.isEmpty() ? word : piece + u' ' + word;
      if (!piece.isEmpty() && m.horizontalAdvance(longer) + 1 > area.width()) {
        pieces.push_back({piece, item.warning, true});
        piece = word;
      } else {
        piece = longer;
      }
    }
    if (!piece.isEmpty()) pieces.push_back({piece, item.warning, true});
  }
  for (const Item& item : pieces) {
    if (item.text.isEmpty()) continue;
    double w = m.horizontalAdvance(item.text) + 1;
    // Such a piece starts a line but does not close it: a following item that is not marked alone
    // may continue on the same line if it fits.
    if (item.alone && x > 0) {  // a part of a wrapped item starts its own line
      x = 0;
      y += line;
    }
    // With a width of 100, a gap of 9 and x at 60, an item of 35 would end at 104 and therefore
    // moves to the next line.
    if (x > 0 && x + gap + w > area.width()) {  // on the next line
      x = 0;
      y += line;
    } else if (x > 0) {
      x += gap;
    }
    w = std::min(w, area.width() - x);
    if (draw) {
      p.setPen(item.warning ? QColor(170, 0, 0) : Qt::black);
      p.drawText(QRectF(area.left() + x, area.top() + y, w, line), Qt::AlignLeft | Qt::AlignVCenter,
                 m.elidedText(item.text, Qt::ElideRight, w));
    }
    x += w;
  }
  p.restore();
  // x is above 0 while a line is open, and that line's height is still to be added. Without items,
  // or with empty texts only, the result is 0.
  return x > 0 ? y + line : y;
}

std::vector<FieldPainter::Item> FieldPainter::Measures(const ExaminationRecord& r) {
  std::vector<Item> items;
  // A value that is blank after trimming adds no item, so the label never stands without a value.
  const auto field = [&](const QString& label, std::string_view value) {
    const QString v = ShownNumber(Text(value).trimmed());
    if (!v.isEmpty()) items.push_back({label + u' ' + v, false});
  };
  field(UI_TR("Lumetra", "Visus"), RecordText(r.PatientActAcuity));
  QStringList refraction;
  // Blank parts are skipped, so a lone sphere or cylinder has no slash. With a decimal comma,
  // sphere "-1.25", cylinder "0.5" and axis "90" give "-1,25 / 0,5 × 90°"; the axis is shown only
  // beside one of the other two.
  for (std::string_view v : {RecordText(r.PatientActSphere), RecordText(r.PatientActCylinder)})
    if (!Text(v).trimmed().isEmpty()) refraction << ShownNumber(Text(v).trimmed());
  QString axis = Text(RecordText(r.PatientActAxis)).trimmed();
  if (!refraction.isEmpty())
    items.push_back({UI_TR("Lumetra", "Refraksjon ") + refraction.join(u" / "_s) +
                         (axis.isEmpty() ? QString() : u" × "_s + axis + u"°"_s),
                     false});
  field(UI_TR("Lumetra", "Pupille"), RecordText(r.PatientActPupil));
  return items;
}

double FieldPainter::Header(QPainter& p, const QRectF& area, const ExaminationRecord& r, bool patient) {
  std::vector<Item> items;
  const PageIdentity id = PageIdentity::Of(r);
  if (patient) {
    items.push_back({id.patientName, false});
    if (!id.birthDate.isEmpty()) items.push_back({UI_TR("Lumetra", "f. ") + id.birthDate, false});
  }
  // Each of the three Flow calls starts on a new line below the one before. Without the patient
  // this first call has no items and adds no height.
  double height = Flow(p, area, items, true);
  items = {{EyeName(r), false}, {DateTime(r), false}, {Program(r), false}};
  if (!id.age.isEmpty()) items.push_back({UI_TR("Lumetra", "Alder ") + id.age, false});
  height += Flow(p, area.adjusted(0, height, 0, 0), items, true);
  // The seconds are padded to two digits, so 5 minutes and 7 seconds read 5:07.
  items = {{UI_TR("Lumetra", "Strategi: ") + Text(RecordText(r.TMStrategieName)), false},
           {UI_TR("Lumetra", "Stimulus %1").arg(int(std::int16_t(r.TMStimulusSize))), false},
           {UI_TR("Lumetra", "Varighet %1 s").arg(NumberText::Decimal(r.TMStimulusDuration, 1)), false},
           {UI_TR("Lumetra", "Testtid %1:%2").arg(int(std::int16_t(r.TRDurationMinute)))
                .arg(int(std::int16_t(r.TRDurationSecond)), 2, 10, QChar(u'0')),
            false}};
  const std::vector<Item> measures = Measures(r);
  items.insert(items.end(), measures.begin(), measures.end());
  height += Flow(p, area.adjusted(0, height, 0, 0), items, true);
  return height;
}

double FieldPainter::Warnings(QPainter& p, const QRectF& area, const std::vector<const ExaminationRecord*>& records,
                             const QString& mark) {
  std::vector<Item> items;
  if (!mark.isEmpty()) items.push_back({mark, true});
  int noNormals = 0;
  // One warning per fact: a patient without a registered birth date once; a birth
  // date the perimeter recorded that is not the patient's once per date recorded.
  bool withoutBirthDate = false;
  std::vector<std::pair<QString, std::vector<const ExaminationRecord*>>> recorded;
  for (const ExaminationRecord* r : records) {
    // The two birth date warnings exclude each other for a record: without a patient's date there
    // is nothing to compare the recorded one with.
    if (PageIdentity::Of(*r).birthDate.isEmpty()) {
      withoutBirthDate = true;
    } else if (RecordFacts::BirthDateDiffers(*r)) {
      const QString dob = QString::asprintf("%02d-%02d-%d", int(std::int16_t(r->TestIdfPatDobDay)),
                                            int(std::int16_t(r->TestIdfPatDobMonth)), int(std::int16_t(r->TestIdfPatDobYear)));
      // Groups keep the order in which their dates first appear, and each keeps its records in the
      // order given. The range in the warning is therefore first to last in that order, and
      // chronological only if the caller's records are.
      auto it = std::find_if(recorded.begin(), recorded.end(), [&](const auto& e) { return e.first == dob; });
      if (it == recorded.end()) recorded.push_back({dob, {r}});
      else it->second.push_back(r);
    }
    if (!RecordFacts::NormalsAvailable(*r)) ++noNormals;
  }
  if (withoutBirthDate)
    items.push_back({UI_TR("Lumetra", "Advarsel: pasienten har ingen registrert fødselsdato; alderen er undersøkelsens"),
                     true});
  for (const auto& [dob, exams] : recorded) {
    const QString patient = PageIdentity::Of(*exams.front()).birthDate;
    items.push_back({exams.size() == 1
                         ? UI_TR("Lumetra", "Advarsel: fødselsdato i undersøkelsen %1 (%2) avviker fra pasientens (%3)")
                               .arg(Date(*exams.front()), dob, patient)
                         : UI_TR("Lumetra", "Advarsel: fødselsdato %1 i %2 undersøkelser (%3 – %4) avviker fra pasientens (%5)")
                               .arg(dob)
                               .arg(exams.size())
                               .arg(Date(*exams.front()), Date(*exams.back()), patient),
                     true});
  }
  // A single record gets the list of figures that are missing; a series gets the count of records
  // left out of the MTD.
  if (noNormals > 0)
    items.push_back(
        {records.size() == 1
             ? UI_TR("Lumetra",
                     "Undersøkelsen har ingen egne normalverdier: postens totalavvik, "
                     "mønsteravvik, MTD, PSD og GH vises ikke")
             : UI_TR("Lumetra", "%1 av %2 undersøkelser har ingen egne normalverdier: de er utelatt fra MTD")
                   .arg(noNormals)
                   .arg(records.size()),
         true});
  // One warning a line.
  double height = 0;
  // A Flow call for each item keeps two short warnings from sharing a line.
  for (const Item& item : items) height += Flow(p, area.adjusted(0, height, 0, 0), {item}, true);
  return height;
}

double FieldPainter::Indices(QPainter& p, const QRectF& area, const ExaminationRecord& r, const FieldAnalysis& f,
                             bool draw) {
  std::vector<Item> items = {{u"MS %1 dB"_s.arg(NumberText::Decimal(f.ms, 1)), false}};
  // Without normals in the record only the mean sensitivity is shown, since the other figures are
  // deviations from them.
  if (f.normals) {
    // From the record's own normals (PointBaseNorm), beside the normative MD and PSD.
    items.push_back({UI_TR("Lumetra", "Postens normaler:"), false});
    items.push_back({u"MTD %1 dB"_s.arg(NumberText::Decimal(f.mtd, 1)), false});
    items.push_back({u"PSD %1 dB"_s.arg(NumberText::Decimal(f.psd, 1)), false});
    items.push_back({u"GH %1 dB"_s.arg(NumberText::Signed(f.gh, 1)), false});
  }
  double height = Flow(p, area, items, draw);
  // Each index over its limit is marked on its own.
  const auto index = [](const QString& label, const RecordFacts::Reliability& rel) {
    // An index that is not known shows a dash instead of a ratio, so it cannot be mistaken for
    // zero errors.
    const QString ratio = rel.Known() ? u"%1/%2"_s.arg(rel.hits).arg(rel.total) : u"–"_s;
    return Item{label + u' ' + ratio + (rel.over ? UI_TR("Lumetra", " (over grensen)") : QString()), rel.over};
  };
  items = {index(UI_TR("Lumetra", "Fiksasjonstap"), RecordFacts::FixationLosses(r)),
           index(UI_TR("Lumetra", "Falske pos."), RecordFacts::FalsePositives(r)),
           index(UI_TR("Lumetra", "Falske neg."), RecordFacts::FalseNegatives(r))};
  height += Flow(p, area.adjusted(0, height, 0, 0), items, draw);
  return height;
}
