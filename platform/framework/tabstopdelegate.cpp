/*
 * Paints an item in two passes: the style draws the line without its text, then the text is split
 * at its tabs and each part is drawn in its own cell.
 */
#include "platform/framework/tabstopdelegate.h"

#include <QApplication>
#include <QPainter>

void TabStopDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QString text = opt.text;
  // Emptied so that the style paints background and selection but no text; the parts follow below.
  opt.text.clear();
  const QWidget* widget = opt.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

  painter->save();
  painter->setFont(opt.font);
  painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                        : QPalette::Text));
  const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
  const QStringList parts = text.split(QLatin1Char('\t'));
  for (qsizetype i = 0; i < parts.size(); ++i) {
    // Part 0 starts at the left edge, part i at stop i - 1. With stops 50 and 120 and a width of
    // 200, three parts cover 0 to 50, 50 to 120 and 120 to 200.
    const int x = i == 0 ? 0 : (static_cast<std::size_t>(i - 1) < m_stops.size() ? m_stops[static_cast<std::size_t>(i - 1)] : 0);
    const int next = static_cast<std::size_t>(i) < m_stops.size() ? m_stops[static_cast<std::size_t>(i)] : area.width();
    QRect cell(area.left() + x, area.top(), (i + 1 < parts.size() ? next : area.width()) - x, area.height());
    painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, parts[i]);
  }
  painter->restore();
}
