/*
 * Turns a Message into a QMessageBox and the user's click back into a MsgAnswer. Present builds a
 * modal box on the stack and blocks in its event loop; meanwhile m_open points at it, so code
 * running inside that loop can read the box through the Open methods or answer it through Press.
 * Notify instead keeps one non-modal box on the heap and reuses it until it is closed. Both boxes
 * are held in QPointers, which go null when a box is destroyed.
 */
#include "platform/framework/widgetmessagepresenter.h"

#include "platform/system/messageseam.h"
#include "platform/system/uitext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Present gives the keep button this object name and Press finds it by the name, since Keep has no
// standard button to look up.
const QString kKeepButton = QStringLiteral("keepButton");

QMessageBox::StandardButtons ButtonsOf(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok: return QMessageBox::Ok;
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case MsgButtons::YesNoKeep: return QMessageBox::Yes | QMessageBox::No;  // and the keep button
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

// The standard button of an answer; none for Keep, a button of our own.
QMessageBox::StandardButton StandardOf(MsgAnswer answer) {
  switch (answer) {
    case MsgAnswer::Ok: return QMessageBox::Ok;
    case MsgAnswer::Yes: return QMessageBox::Yes;
    case MsgAnswer::No: return QMessageBox::No;
    case MsgAnswer::Retry: return QMessageBox::Retry;
    case MsgAnswer::Cancel: return QMessageBox::Cancel;
    case MsgAnswer::Keep: break;
  }
  return QMessageBox::NoButton;
}

// Keeps Escape and the close box from answering a question: it waits for a button.
class RequireAnswer final : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Escape is stopped both as ShortcutOverride and as KeyPress, before the box can take it for its
  // escape button; other keys pass, so Return still presses the default button.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) {
      event->ignore();
      return true;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

// Deletes a notice that still exists; after one is destroyed the pointer is null, which delete
// accepts.
WidgetMessagePresenter::~WidgetMessagePresenter() { delete m_notice; }


QDialog* WidgetMessagePresenter::OpenBox() const { return m_open; }

QString WidgetMessagePresenter::OpenText() const { return m_open ? m_open->text() : QString(); }

QStringList WidgetMessagePresenter::OpenButtonTexts() const {
  QStringList texts;
  if (m_open)
    for (QAbstractButton* button : m_open->buttons()) texts << button->text();
  return texts;
}

QString WidgetMessagePresenter::OpenDefaultButtonText() const {
  return m_open && m_open->defaultButton() ? m_open->defaultButton()->text() : QString();
}

// Keep maps to NoButton and is searched by name. A YesNo box asked for Retry has no such button,
// so nothing is clicked and the result is false.
bool WidgetMessagePresenter::Press(MsgAnswer answer) const {
  if (!m_open) return false;
  const QMessageBox::StandardButton which = StandardOf(answer);
  QAbstractButton* button =
      which != QMessageBox::NoButton ? m_open->button(which) : m_open->findChild<QAbstractButton*>(kKeepButton);
  if (!button) return false;
  button->click();
  return true;
}

void WidgetMessagePresenter::Notify(const Message& message) {
  if (!m_notice) {
    m_notice = new QMessageBox(IconOf(message.icon), message.caption, message.text, QMessageBox::Ok,
                               QApplication::activeWindow());
    m_notice->setObjectName(QStringLiteral("notice"));
    m_notice->setWindowModality(Qt::NonModal);
    m_notice->setAttribute(Qt::WA_DeleteOnClose);
    // The OK button finishes the dialog by hiding it, which need not count as a close, so the
    // deletion is tied to finished as well.
    QObject::connect(m_notice, &QMessageBox::finished, m_notice, &QObject::deleteLater);
  }
  m_notice->setText(message.text);
  m_notice->show();
  m_notice->raise();
}

MsgAnswer WidgetMessagePresenter::Present(const Message& message) {
  QWidget* owner = message.owner ? message.owner : QApplication::activeWindow();
  QMessageBox box(IconOf(message.icon), message.caption, message.text, ButtonsOf(message.buttons),
                  owner);
  QPushButton* keep = nullptr;
  if (message.buttons == MsgButtons::YesNoKeep) {
    keep = box.addButton(UI_TR("Lumetra", "Behold til neste gang"), QMessageBox::RejectRole);
    keep->setObjectName(kKeepButton);
  }
  // Return alone takes the answer that loses nothing, never Qt's first button.
  const MsgAnswer safe = SafeAnswer(message);
  // Offers and CautiousAnswer allow Keep for YesNoKeep alone, so keep is not null when safe is
  // Keep.
  if (safe == MsgAnswer::Keep) box.setDefaultButton(keep);
  else box.setDefaultButton(StandardOf(safe));
  RequireAnswer require;
  if (message.answerRequired) {
    box.installEventFilter(&require);
    box.setWindowFlag(Qt::WindowCloseButtonHint, false);
  }
  if (message.systemModal || !owner) box.setWindowModality(Qt::ApplicationModal);
  QPointer<QMessageBox> outer = m_open;  // a box may be shown from inside another's loop
  m_open = &box;
  const int result = box.exec();
  // If box B was shown from box A's loop, m_open goes from A to B and back to A here, so Press
  // reaches A again.
  m_open = outer;
  // Compared by pointer before the switch, because exec gives no standard button value for a
  // button added with its own text.
  if (keep && box.clickedButton() == keep) return MsgAnswer::Keep;
  switch (result) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    default: return CautiousAnswer(message.buttons);  // closed with Escape or the title bar
  }
}
