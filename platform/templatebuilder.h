#pragma once

#include "platform/dialogtemplate.h"

#include <QHash>
#include <QRect>

#include <functional>

class QWidget;

// Creates a template's controls in a parent widget, converting dialog units with
// the template font's base units.
class TemplateBuilder {
 public:
  TemplateBuilder(QWidget* parent, const DialogTemplate& dialogTemplate);

  // Creates every control; a push button's click calls onButton with its id.
  void Build(const std::function<void(int)>& onButton);

  QRect MapDialogRect(int x, int y, int width, int height) const;
  QSize TemplateSize() const;
  const QHash<int, QWidget*>& Controls() const { return m_controls; }

 private:
  QWidget* m_parent;
  const DialogTemplate& m_template;
  QHash<int, QWidget*> m_controls;
  int m_baseX = 0;
  int m_baseY = 0;
};
