#pragma once

#include "platform/framework/dialogtemplate.h"

#include <QHash>
#include <QRect>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/controlhost/dispatchcontrol.h"

class DispatchControl;
class QFont;
class QWidget;

// Creates a template's controls in a parent widget, converting dialog units with
// the template font's base units; texts appear in the user interface's language.
class TemplateBuilder {
 public:
  TemplateBuilder(QWidget* parent, const DialogTemplate& dialogTemplate);

  using EventHandler = std::function<void(int id, int dispid, std::vector<DispVariant>& args)>;

  // Creates every control; a push button's click calls onButton with its id, a
  // hosted control's events go to onEvent with its id.
  void Build(const std::function<void(int)>& onButton, const EventHandler& onEvent = {});
  // The hosted controls, by id, for the host to keep.
  std::map<int, std::unique_ptr<DispatchControl>> TakeHostedControls() { return std::move(m_hosted); }

  QRect MapDialogRect(int x, int y, int width, int height) const;
  // The horizontal dialog base unit of a font: half the average width of the Latin letters.
  static int BaseUnitX(const QFont& font);
  QSize TemplateSize() const;
  const QHash<int, QWidget*>& Controls() const { return m_controls; }

 private:
  QWidget* m_parent;
  const DialogTemplate& m_template;
  QHash<int, QWidget*> m_controls;
  std::map<int, std::unique_ptr<DispatchControl>> m_hosted;
  int m_baseX = 0;
  int m_baseY = 0;
};
