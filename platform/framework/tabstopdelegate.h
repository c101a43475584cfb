#pragma once

#include <QStyledItemDelegate>

#include <vector>

// Draws list lines whose tabs jump to fixed stops, like a list box with tab stops.
class TabStopDelegate : public QStyledItemDelegate {
 public:
  TabStopDelegate(std::vector<int> stopsInPixels, QObject* parent)
      : QStyledItemDelegate(parent), m_stops(std::move(stopsInPixels)) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  std::vector<int> m_stops;
};
