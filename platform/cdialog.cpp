#include "platform/cdialog.h"

#include "platform/cdataexchange.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

CDialog::CDialog(const DialogTemplate& t, QWidget* parent) : QDialog(parent) { Build(t); }

QRect CDialog::MapDialogRect(int x, int y, int width, int height) const {
  return QRect(x * m_baseX / 4, y * m_baseY / 8, width * m_baseX / 4, height * m_baseY / 8);
}

void CDialog::Build(const DialogTemplate& t) {
  QFont font(t.fontName, t.fontPointSize);
  font.setStyleHint(QFont::SansSerif);
  setFont(font);
  // Dialog base units: the average width of the Latin letters and the font height.
  const QFontMetrics metrics(font);
  const QString letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_s;
  m_baseX = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
  m_baseY = metrics.height();

  if (!t.caption.isEmpty()) setWindowTitle(t.caption);
  setWindowFlags((windowFlags() | Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint) &
                 ~Qt::WindowContextHelpButtonHint);
  const QRect size = MapDialogRect(0, 0, t.width, t.height);
  setFixedSize(size.width(), size.height());

  for (const ControlTemplate& c : t.controls) {
    QWidget* w = nullptr;
    switch (c.kind) {
      case ControlTemplate::kEdit: {
        auto* edit = new QLineEdit(this);
        edit->setFrame(c.style & ControlTemplate::kBorder);
        if (c.style & ControlTemplate::kPassword) edit->setEchoMode(QLineEdit::Password);
        w = edit;
        break;
      }
      case ControlTemplate::kButton: {
        auto* button = new QPushButton(c.text, this);
        button->setAutoDefault(false);
        if (c.style & ControlTemplate::kDefault) button->setDefault(true);
        const int id = c.id;
        connect(button, &QPushButton::clicked, this, [this, id] {
          if (id == IDOK) OnOK();
          else if (id == IDCANCEL) OnCancel();
        });
        w = button;
        break;
      }
      case ControlTemplate::kLabel: w = new QLabel(c.text, this); break;
      case ControlTemplate::kGroupBox: w = new QGroupBox(c.text, this); break;
      case ControlTemplate::kRadio: w = new QRadioButton(c.text, this); break;
      case ControlTemplate::kListBox: w = new QListWidget(this); break;
    }
    w->setGeometry(MapDialogRect(c.x, c.y, c.width, c.height));
    w->setFocusPolicy(c.style & ControlTemplate::kTabStop ? Qt::StrongFocus
                      : c.kind == ControlTemplate::kButton ? Qt::ClickFocus
                                                           : w->focusPolicy());
    if (c.style & ControlTemplate::kHidden) w->hide();
    if (c.id != -1) {
      w->setObjectName(u"ctl%1"_s.arg(c.id));
      m_controls.insert(c.id, w);
    }
  }
}

int CDialog::DoModal() { return exec(); }

void CDialog::EndDialog(int result) { done(result); }

bool CDialog::UpdateData(bool saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return !dx.Failed();
}

void CDialog::DoDataExchange(CDataExchange*) {}

bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;  // the focus goes to the first control
}

void CDialog::OnOK() {
  if (UpdateData(true)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_initialised) return;
  m_initialised = true;
  if (OnInitDialog()) {
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
      if (w->focusPolicy() & Qt::TabFocus && w->isVisibleTo(this) && w->isEnabled()) {
        w->setFocus(Qt::OtherFocusReason);
        break;
      }
    }
  }
}
