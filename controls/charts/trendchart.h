#pragma once

#include "controls/analysis/eventprogression.h"
#include "controls/analysis/seriesprogression.h"
#include "controls/analysis/trendselection.h"
#include "controls/charts/chartcontrol.h"

#include <map>

// The chosen examinations of one eye over time: MS, MTD and the normative MD
// against the calendar, each with its least-squares line, slope ± 95 %
// confidence interval and one-sided p; the pointwise slopes and PoPLR; and
// every field's map in order.
class TrendChart : public ChartControl {
  Q_OBJECT

 public:
  static const QString kClsid;
  explicit TrendChart(QWidget* parent = nullptr);
  void PaintChart(QPainter& painter, const QRect& area) override;
  using ChartControl::Records;
  PageIdentity Identity() const override;
  QString FileStem() const override;

  struct Layout {
    int columns;
    double size;  // side of one map
  };
  // The columns that give count maps the largest size in the area, each with a
  // label line of the height above it, no narrower than labelWidth.
  static Layout MapGrid(const QRectF& area, int count, double labelHeight, double labelWidth = 0);
  // The series' progression analyses, made once per load and per change of the choices.
  const SeriesProgression& Progression() const { return m_progression; }
  // The series' event-based progression, made once per load.
  const EventProgression& Events() const { return m_events; }

  // The clinician's choices (TrendSelection::Text, by entry number), given by
  // the host before or after a load: a call of its own with one text argument.
  static constexpr int kChoicesDispid = 32;
  void SetChoices(const QString& text);
  const TrendSelection& Selection() const { return m_selection; }
  // A choice asked for from the field maps' menu: an event with the two cells
  // {action, entry number}.
  static constexpr int kChoiceRequested = 6;
  enum ChoiceAction { kLeaveOut = 1, kTakeIn = 2, kSetBaseline = 3 };
  bool Invoke(int dispid, std::vector<DispVariant>& args, DispVariant& result) override;

  // The field maps on screen: the selected one (-1: none) and where each was painted.
  int SelectedField() const { return m_selected; }
  void SelectField(int field);
  QRectF FieldRect(int field) const;
  // The menu of a field's map at the point (global); what it asks for is raised as kChoiceRequested.
  void FieldMenuAt(int field, const QPoint& globalPos);

 protected:
  void PaintPage(QPainter& painter, const QRectF& content, int index) override;
  void Loaded() override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void PaintTrend(QPainter& p, const QRectF& area, bool onPage) const;
  void Analyse();
  int FieldAt(const QPoint& point) const;

  SeriesProgression m_progression;
  std::map<int, TrendSelection::Choice> m_choices;  // by entry number
  TrendSelection m_selection;
  int m_selected = -1;
  mutable std::vector<QRectF> m_fieldRects;  // on screen, per field, as last painted
  EventProgression m_events;
};
