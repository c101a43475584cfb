/*
 * Turns a table of controls into child widgets of a given parent. The constructor sets the
 * template's font on the parent and measures it, because every later conversion from dialog units
 * depends on those base units. Build then creates, places and registers the controls, wiring
 * clicks and hosted events to the caller's handlers. Hosted controls are collected separately, and
 * the host has to fetch them with TakeHostedControls after Build, or they are destroyed with the
 * builder.
 */
#include "platform/framework/templatebuilder.h"

#include "platform/controlhost/controlregistry.h"
#include "platform/controlhost/dispatchcontrol.h"
#include "platform/framework/cwinapp.h"
#include "platform/system/uitext.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

// The template is kept by reference and must outlive the builder.
TemplateBuilder::TemplateBuilder(QWidget* parent, const DialogTemplate& t) : m_parent(parent), m_template(t) {
  QFont font(t.fontName, t.fontPointSize);
  font.setStyleHint(QFont::SansSerif);
  parent->setFont(font);
  // Measures the font the parent really has after setFont, not the one requested.
  m_baseX = BaseUnitX(parent->font());
  m_baseY = QFontMetrics(parent->font()).height();
}

int TemplateBuilder::BaseUnitX(const QFont& font) {
  const QString letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_s;
  // Rounds half the average letter width in whole numbers: 52 letters 338 pixels wide give 338 /
  // 26 = 13, then (13 + 1) / 2 = 7.
  return (QFontMetrics(font).horizontalAdvance(letters) / 26 + 1) / 2;
}

QRect TemplateBuilder::MapDialogRect(int x, int y, int width, int height) const {
  // Four horizontal units make one base width, eight vertical units one base height. Multiplying
  // before dividing keeps precision: with a base width of 7, x = 10 gives 70 / 4 = 17, whereas 7 /
  // 4 first would give 10.
  return QRect(x * m_baseX / 4, y * m_baseY / 8, width * m_baseX / 4, height * m_baseY / 8);
}

QSize TemplateBuilder::TemplateSize() const {
  return MapDialogRect(0, 0, m_template.width, m_template.height).size();
}

void TemplateBuilder::Build(const std::function<void(int)>& onButton, const EventHandler& onEvent) {
  for (const ControlTemplate& c : m_template.controls) {
    QWidget* w = nullptr;
    switch (c.kind) {
      case ControlTemplate::kEdit: {
        auto* edit = new QLineEdit(m_parent);
        edit->setFrame(c.style & ControlTemplate::kBorder);
        if (c.style & ControlTemplate::kPassword) edit->setEchoMode(QLineEdit::Password);
        w = edit;
        break;
      }
      case ControlTemplate::kButton: {
        auto* button = new QPushButton(Translated(c.text), m_parent);
        // In a dialog, push buttons are auto-default at first and would take Enter when focused;
        // only the one styled kDefault should.
        button->setAutoDefault(false);
        if (c.style & ControlTemplate::kDefault) button->setDefault(true);
        const int id = c.id;
        // The lambda holds its own copies of handler and id, since it runs long after Build has
        // returned. The parent as context ends the connection when it is destroyed.
        QObject::connect(button, &QPushButton::clicked, m_parent, [onButton, id] { onButton(id); });
        w = button;
        break;
      }
      case ControlTemplate::kLabel: w = new QLabel(Translated(c.text), m_parent); break;
      case ControlTemplate::kIcon: {
        auto* icon = new QLabel(m_parent);
        icon->setAlignment(Qt::AlignCenter);
        w = icon;
        break;
      }
      case ControlTemplate::kGroupBox: w = new QGroupBox(Translated(c.text), m_parent); break;
      case ControlTemplate::kRadio: {
        auto* radio = new QRadioButton(Translated(c.text), m_parent);
        const int id = c.id;
        QObject::connect(radio, &QRadioButton::clicked, m_parent, [onButton, id] { onButton(id); });
        w = radio;
        break;
      }
      case ControlTemplate::kListBox: {
        auto* list = new QListWidget(m_parent);
        list->setVerticalScrollBarPolicy(c.style & ControlTemplate::kVScroll ? Qt::ScrollBarAlwaysOn
                                                                              : Qt::ScrollBarAsNeeded);
        if (c.style & ControlTemplate::kNoSelection) list->setSelectionMode(QAbstractItemView::NoSelection);
        w = list;
        break;
      }
      case ControlTemplate::kProgress: w = new QProgressBar(m_parent); break;
      case ControlTemplate::kComboBox: w = new QComboBox(m_parent); break;
      case ControlTemplate::kControl: {
        std::unique_ptr<DispatchControl> control = ControlRegistry::Create(c.text, m_parent);
        // Here continue leaves the switch and goes on to the next control, skipping the placement
        // below, which needs a widget.
        if (!control) continue;  // a control that cannot be created has no site
        const int id = c.id;
        control->SetEventSink([onEvent, id](int dispid, std::vector<DispVariant>& args) {
          if (onEvent) onEvent(id, dispid, args);
        });
        control->SetAmbientSource([](int dispid, DispVariant& value) {
          // Looked up at each request, so a control that asks after the application object is gone
          // gets false.
          CWinApp* app = AfxGetApp();
          return app && app->OnAmbientProperty(dispid, value);
        });
        w = control->Widget();
        // Stored before the widget test, so a control without a widget is still handed to the
        // host, though it does not appear in Controls().
        m_hosted[id] = std::move(control);
        if (!w) continue;  // an invisible control
        break;
      }
    }
    w->setGeometry(MapDialogRect(c.x, c.y, c.width, c.height));
    if (c.style & ControlTemplate::kTabStop) w->setFocusPolicy(Qt::StrongFocus);
    else if (c.kind == ControlTemplate::kButton) w->setFocusPolicy(Qt::ClickFocus);
    if (c.style & ControlTemplate::kHidden) w->hide();
    // Controls sharing the id -1 would replace one another in the map, so they stay unregistered.
    if (c.id != -1) {
      w->setObjectName(u"ctl%1"_s.arg(c.id));
      m_controls.insert(c.id, w);
    }
  }
}
