/*
 * Lets the user find a patient and hands the choice to the host. The radio buttons set m_mode,
 * which decides what Search queries and what SelectRow asks of the host. Search gathers rows in a
 * separate table, writes the access log and then fills the list. A list line finds its patient by
 * having the same index in m_table, so the two must be replaced together, in the same order.
 */
#include "patients/cvelgpas.h"

#include "db/accesslog.h"
#include "db/orasession.h"
#include "patients/ceditdato.h"
#include "patients/patientqueries.h"
#include "patients/patientselectionhost.h"
#include "platform/framework/cdataexchange.h"
#include "platform/framework/cmdichildwnd.h"
#include "platform/system/cp1252.h"
#include "platform/framework/cwinapp.h"
#include "platform/system/messageseam.h"
#include "platform/framework/tabstopdelegate.h"
#include "platform/framework/templatebuilder.h"
#include "platform/system/uitext.h"
#include "res/dialogtemplates.h"
#include "res/resource.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>

using namespace Qt::StringLiterals;


// Without a given host the application object serves, if it implements the interface. The result
// can still be null, which is why Search and SelectRow test it.
CVelgPas::CVelgPas(PatientSelectionHost* host, QWidget* parent)
    : CFormView(*FindDialogTemplate(IDD_VELGPAS), parent),
      m_host(host ? host : dynamic_cast<PatientSelectionHost*>(AfxGetApp())),
      m_table(std::make_unique<PatientListTable>()) {
  // The date field takes the place of the template's edit control 2012.
  if (QWidget* placeholder = GetDlgItem(IDC_VELG_DATO)) {
    m_dateField = new CEditDato(this);
    m_dateField->SetBirthDates(true);
    m_dateField->setGeometry(placeholder->geometry());
    m_dateField->setObjectName(placeholder->objectName());
    // The placeholder must still exist here, since the new field takes its place in the tab order
    // from it. After the delete, ReplaceControl makes the id lead to the new field, which
    // ModeChange relies on to show and hide it.
    setTabOrder(placeholder, m_dateField);
    delete placeholder;
    ReplaceControl(IDC_VELG_DATO, m_dateField);
  }
  for (int id : {IDC_VELG_ETTERNAVN, IDC_VELG_FORNAVN}) {
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id)))
      connect(edit, &QLineEdit::returnPressed, this, &CVelgPas::Search);
  }
  connect(m_dateField, &QLineEdit::returnPressed, this, &CVelgPas::Search);
  connect(List(), &QListWidget::itemDoubleClicked, this, &CVelgPas::SelectRow);
  // Return, Enter and Space open the selected patient, as a double-click does.
  List()->installEventFilter(this);
}

bool CVelgPas::eventFilter(QObject* watched, QEvent* event) {
  if (watched == List() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
      // Returning true keeps the key from the list itself. With a modifier held, the key takes its
      // ordinary way through the base class.
      SelectRow();
      return true;
    }
  }
  return CFormView::eventFilter(watched, event);
}

CVelgPas::~CVelgPas() = default;

QListWidget* CVelgPas::List() const { return qobject_cast<QListWidget*>(GetDlgItem(IDC_VELG_LISTE)); }

// Carries the texts both ways: UpdateData(true) brings them from the form into the members before
// a search, UpdateData(false) puts the members back on the form after a reset.
void CVelgPas::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_VELG_ETTERNAVN, m_surname);
  DDX_Text(dx, IDC_VELG_FORNAVN, m_firstName);
  DDX_Text(dx, IDC_VELG_DATO, m_dateText);
}

void CVelgPas::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  if (CMDIChildWnd* frame = GetParentFrame()) {
    // The frame fits the form and stands centred in the main window's client area.
    frame->adjustSize();
    const CRect r = m_host ? m_host->CenterInMainClient({0, 0, frame->width(), frame->height()})
                           : CRect{0, 0, frame->width(), frame->height()};
    frame->setGeometry(r.left, r.top, r.Width(), r.Height());
    frame->setWindowTitle(UI_TR("Lumetra", "VELG PASIENT"));
  }
  if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(IDC_VELG_NAVN))) radio->setChecked(true);
  // The mode is set directly to agree with the checked button, and the date field is hidden
  // because only the birth date mode uses it.
  m_mode = IDC_VELG_NAVN;
  m_dateField->hide();
  // Tab stops at 100 and 150 dialog template units.
  const int base = TemplateBuilder::BaseUnitX(font());
  List()->setItemDelegate(new TabStopDelegate({100 * base / 4, 150 * base / 4}, List()));
}

void CVelgPas::OnControlClicked(int id) {
  switch (id) {
    case IDC_VELG_SOK: Search(); break;
    case IDC_VELG_FODT:
    case IDC_VELG_NAVN:
    case IDC_VELG_DAGENS:
    case IDC_VELG_KONS: ModeChange(id); break;
    default: break;
  }
}

void CVelgPas::ModeChange(int radioId) {
  auto show = [this](int id, bool visible) {
    if (QWidget* w = GetDlgItem(id)) w->setVisible(visible);
  };
  auto* label = qobject_cast<QLabel*>(GetDlgItem(IDC_VELG_ETTERNAVN_LABEL));
  if (radioId == IDC_VELG_DAGENS || radioId == IDC_VELG_KONS) {
    m_mode = radioId;
    show(IDC_VELG_DATO, false);
    label->setText(UI_TR("Lumetra", "Etternavn"));
    show(IDC_VELG_ETTERNAVN, true);
    ResetSearch();
  } else if (radioId == IDC_VELG_NAVN) {
    ResetSearch();
    // Clicking the active mode again still clears the search, but the controls already have the
    // right look.
    if (m_mode == IDC_VELG_NAVN) return;
    m_mode = IDC_VELG_NAVN;
    show(IDC_VELG_DATO, false);
    label->setText(UI_TR("Lumetra", "Etternavn"));
    for (int id : {IDC_VELG_ETTERNAVN, IDC_VELG_FORNAVN_LABEL, IDC_VELG_FORNAVN}) show(id, true);
  } else if (radioId == IDC_VELG_FODT) {
    ResetSearch();
    if (m_mode == IDC_VELG_FODT) return;
    m_mode = IDC_VELG_FODT;
    label->setText(UI_TR("Lumetra", "Fødselsdato"));
    for (int id : {IDC_VELG_ETTERNAVN, IDC_VELG_FORNAVN_LABEL, IDC_VELG_FORNAVN}) show(id, false);
    show(IDC_VELG_DATO, true);
    // Focus comes last because ResetSearch has put it in the surname field, which this mode hides.
    m_dateField->setFocus();
  }
}

void CVelgPas::ResetSearch() {
  m_surname.clear();
  m_firstName.clear();
  // m_table keeps its rows, but with no line in the list none of them can be selected.
  List()->clear();
  UpdateData(false);
  ShowCount(0);
  if (QWidget* w = GetDlgItem(IDC_VELG_ETTERNAVN)) w->setFocus();
}

void CVelgPas::ShowCount(int count) {
  qobject_cast<QLabel*>(GetDlgItem(IDC_VELG_ANTALL))->setText(QString::number(count));
  // Zero takes the plural, 1 the singular, and counts from kWarnFrom up ask for a narrower search.
  qobject_cast<QLabel*>(GetDlgItem(IDC_VELG_ANTALL_TEKST))
      ->setText(count == 1             ? UI_TR("Lumetra", "pasient")
                : count < kWarnFrom ? UI_TR("Lumetra", "pasienter")
                                    : UI_TR("Lumetra", "pasienter !!  Velg mer spesifikt , mer enn 150 pas."));
}

// Needs a host; Search returns early without one before it gets here.
PatientQueries CVelgPas::Queries() const { return PatientQueries(m_host->Session(), m_host->UserNumber()); }

void CVelgPas::Search() {
  if (!m_host) return;
  UpdateData(true);
  m_surname = m_surname.toUpper();
  m_firstName = m_firstName.toUpper();

  // Rows are gathered apart and replace the table only when they are listed, so
  // every line of the list always selects the patient it shows.
  auto found = std::make_unique<PatientListTable>();
  int count = 0;
  bool list = true;
  // Stays empty when no query runs, as for a rejected or blank date, and then no log row is
  // written.
  QString terms;
  switch (m_mode) {
    case IDC_VELG_DAGENS:
      terms = u"dagens pasienter"_s;
      count = Queries().ListToday(*found);
      break;
    case IDC_VELG_KONS:
      terms = u"endre konsultasjon"_s;
      count = Queries().ListConsultations(*found);
      break;
    case IDC_VELG_FODT:
      // A result of 1 means the text was not accepted as a date. Field and text are emptied, and
      // the count of 0 leaves an empty list.
      if (m_dateField->TrySetFromText(m_dateText) == 1) {
        m_dateField->TrySetFromText({});
        m_dateText.clear();
        ShowMessage(UI_TEXT("Lumetra", "Skriv en dato : f.eks. 30-8-55 eller 30-8-1955 !"));
        count = 0;
      } else {
        // The query uses the field's normalised form of the date, not the text as typed.
        m_dateText = m_dateField->GetDDMMYYYY();
        if (!m_dateText.isEmpty()) {
          terms = u"fodt "_s + m_dateText;
          count = Queries().ListByBirth(*found, ToCp1252(m_dateText));
          m_dateText.clear();
          m_dateField->TrySetFromText({});
        }
      }
      break;
    default: {
      // Both names are searched by their beginnings: HAN becomes HAN%, and an empty field becomes
      // % alone.
      terms = u"navn "_s + m_surname + u"%, "_s + m_firstName + u'%';
      const QByteArray surname = ToCp1252(m_surname + u'%');
      const QByteArray firstName = ToCp1252(m_firstName + u'%');
      // Counting first means a broad name costs no fetch of rows: from kWarnFrom hits on, only the
      // number is shown.
      count = Queries().Count(surname, firstName);
      if (count >= kWarnFrom) list = false;
      else count = Queries().ListByName(*found, surname, firstName);
      break;
    }
  }
  // Who searched for what and how many it found, before a name is shown; nothing
  // is listed when the row cannot be written.
  if (!terms.isEmpty() && !AccessLog::WriteOrReport(m_host->Session(), AccessAction::kSearched, -1, -1,
                                                    u"%1: %2 treff"_s.arg(terms).arg(count))) {
    // The hits already fetched are dropped with the local table, so no name from an unlogged
    // search reaches the screen.
    List()->clear();
    ShowCount(0);
    return;
  }
  // With too many hits the former list stays together with its table, so its lines still select
  // the right patients; only the count changes.
  if (list && count < kWarnFrom) {
    *m_table = *found;
    FillList(count);
  }
  ShowCount(count);
}

void CVelgPas::FillList(int count) {
  QListWidget* list = List();
  list->clear();
  // The table holds kRows rows at most, so a larger count must not carry the loop past its end.
  for (int row = 0; row < std::min(count, PatientListTable::kRows); ++row) {
    list->addItem(m_table->Name(row) + u" \t"_s +
                  DateConverter::DisplayFromDDMMYYYY(m_table->Birth(row)) + u" \t"_s + m_table->Detail(row));
  }
}

void CVelgPas::SelectRow() {
  const int row = List()->currentRow();
  // The row must exist in both the list and the table before it is used as an index.
  if (row < 0 || row >= List()->count() || row >= PatientListTable::kRows) return;  // no line selected
  const int mode = m_mode;
  const std::int32_t patient = m_table->patientNumber[row];
  const std::int32_t application = m_table->applicationNumber[row];
  const QString time = m_table->ConsultationTime(row);
  // Clearing the list loses the current row, so the row's values were copied first. The form is
  // blank by the time the host acts.
  ResetSearch();
  if (!m_host) return;
  // Only the consultation mode passes on the application number and time; the other modes need
  // just the patient.
  if (mode == IDC_VELG_KONS) m_host->SelectConsultation(patient, application, time);
  else m_host->OpenPatient(patient);
}
