/*
 * Lays out the header and footer of a printed page and gives back the rectangle between them.
 * Paint stacks the header rows downwards from the top and places the footer from the bottom, while
 * Content works out the same space from HeaderHeight and FooterHeight. The two calculations are
 * separate, so a row or gap changed in Paint must be changed in the height functions too.
 */
#include "controls/charts/pageframe.h"

#include "platform/system/uitext.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr double kNameType = 12;
constexpr double kTitleType = 10;
constexpr double kHeaderType = 9;
constexpr double kFooterType = 8;

// Leaves the painter set to the measured type. Paint depends on this: the Row calls after it draw
// in that font.
double LineHeight(QPainter& p, double points, bool bold = false) {
  PageFrame::SetType(p, points, bold);
  return QFontMetricsF(p.font()).height() + 1;
}

// Empty parts are dropped before joining, so a missing birth date or number leaves no double gap.
QString Joined(const QStringList& parts) {
  QStringList present;
  for (const QString& s : parts)
    if (!s.isEmpty()) present << s;
  return present.join(u"   "_s);
}

}  // namespace

// Family and other font properties are kept. The size is rounded to whole pixels, 7.5 to 8, and is
// at least 1 because Qt rejects a pixel size of zero.
void PageFrame::SetType(QPainter& p, double points, bool bold) {
  QFont font = p.font();
  // The painter works in points: a pixel of the font is a point on paper.
  font.setPixelSize(std::max(1, static_cast<int>(points + 0.5)));
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);  // widths measured as they print
  p.setFont(font);
}

void PageFrame::Row(QPainter& p, const QRectF& line, const QString& left, const QString& right) {
  Row(p, line, left, right, p.font());
}

// The right text takes its own width, at most half the line, and the left gets the rest less a gap
// of 12. On a line of 500, a right text 99 wide takes 100 and leaves 388; one 400 wide is cut to
// 250 and leaves 238.
void PageFrame::Row(QPainter& p, const QRectF& line, const QString& left, const QString& right,
                    const QFont& rightFont) {
  const QFont leftFont = p.font();
  const QFontMetricsF rm(rightFont);
  const double rightWidth = right.isEmpty() ? 0 : std::min(line.width() / 2, rm.horizontalAdvance(right) + 1);
  const double leftWidth = line.width() - rightWidth - (right.isEmpty() ? 0 : 12);
  p.drawText(QRectF(line.left(), line.top(), leftWidth, line.height()), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(leftFont).elidedText(left, Qt::ElideRight, leftWidth));
  if (right.isEmpty()) return;
  p.setFont(rightFont);
  p.drawText(QRectF(line.right() - rightWidth, line.top(), rightWidth, line.height()),
             Qt::AlignRight | Qt::AlignVCenter, rm.elidedText(right, Qt::ElideRight, rightWidth));
  p.setFont(leftFont);
}

// The last 3 hold the 2 points Paint leaves above the rule and the rule itself.
double PageFrame::HeaderHeight(QPainter& p, bool marked) {
  return LineHeight(p, kNameType, true) + (marked ? 3 : 2) * LineHeight(p, kHeaderType) + 3;
}

double PageFrame::FooterHeight(QPainter& p) { return LineHeight(p, kFooterType) + 3; }

// Measuring changes the painter's font, so it is put back for the caller.
QRectF PageFrame::Content(QPainter& p, const QRectF& page, bool marked) {
  const QFont kept = p.font();
  const QRectF content = page.adjusted(0, HeaderHeight(p, marked) + kGap, 0, -(FooterHeight(p) + kGap));
  p.setFont(kept);
  return content;
}

QRectF PageFrame::Paint(QPainter& p, const QRectF& page, const PageIdentity& id, int index, int count) {
  p.save();
  p.setPen(Qt::black);
  const QString clinic = id.clinic.isEmpty() ? QString::fromLatin1(PageIdentity::kDefaultClinic) : id.clinic;
  // The title font is taken before LineHeight switches the painter to the name's type.
  SetType(p, kTitleType, true);
  const QFont titleFont = p.font();

  double y = page.top();
  double h = LineHeight(p, kNameType, true);
  Row(p, QRectF(page.left(), y, page.width(), h), id.patientName, clinic, titleFont);
  y += h;
  h = LineHeight(p, kHeaderType);
  Row(p, QRectF(page.left(), y, page.width(), h),
      Joined({id.birthDate.isEmpty() ? QString() : UI_TR("Lumetra", "f. ") + id.birthDate,
              id.patientNumber.isEmpty() ? QString() : UI_TR("Lumetra", "Pasientnr. ") + id.patientNumber,
              id.ident.isEmpty() ? QString() : UI_TR("Lumetra", "Ident ") + id.ident}),
      id.analysis, titleFont);
  y += h;
  Row(p, QRectF(page.left(), y, page.width(), h),
      Joined({id.eye, id.examined.isEmpty() ? QString() : UI_TR("Lumetra", "Undersøkt ") + id.examined,
              id.age.isEmpty() ? QString() : UI_TR("Lumetra", "Alder ") + id.age}),
      QString());
  // h is still the height of a header line here, and Row has restored the header font, so the
  // extra row matches the third line in HeaderHeight.
  const bool marked = !id.identityMark.isEmpty();
  if (marked) {  // a line of its own, in red, under the examination it is about
    y += h;
    p.setPen(QColor(180, 0, 0));
    Row(p, QRectF(page.left(), y, page.width(), h), id.identityMark, QString());
    p.setPen(Qt::black);
  }
  y += h + 2;
  p.setPen(QPen(Qt::black, 0.6));
  p.drawLine(QPointF(page.left(), y), QPointF(page.right(), y));

  h = LineHeight(p, kFooterType);
  const double fy = page.bottom() - h;
  p.drawLine(QPointF(page.left(), fy - 2), QPointF(page.right(), fy - 2));
  QString printed = UI_TR("Lumetra", "Skrevet ut ") + id.printedAt.toString(u"dd-MM-yyyy HH:mm"_s);
  if (!id.printedBy.isEmpty()) printed += UI_TR("Lumetra", " av ") + id.printedBy;
  // index counts from zero: index 0 of 3 prints as page 1 of 3.
  Row(p, QRectF(page.left(), fy, page.width(), h), printed + u"   "_s + clinic,
      UI_TR("Lumetra", "Side %1 av %2").arg(index + 1).arg(count));
  p.restore();
  return Content(p, page, marked);
}
