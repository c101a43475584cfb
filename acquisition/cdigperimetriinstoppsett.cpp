/*
 * Lets the user change instrument type and COM port on the live receiver: each choice closes the
 * input, opens a new one and carries the serial values over. OnInitDialog keeps a snapshot of the
 * live settings and of the receivers' settings file, and UpdateStatus compares against both to
 * decide whether OK is enabled. Cancelling puts the file back and rebuilds the receiver from the
 * snapshot. SetInputWrapper has to be called before the dialog is initialised, because the
 * snapshot is read through that pointer.
 */
#include "acquisition/cdigperimetriinstoppsett.h"

#include "acquisition/videroruinputwrapper.h"
#include "platform/framework/cdataexchange.h"
#include "platform/system/uitext.h"
#include "res/dialogtemplates.h"
#include "res/resource.h"

#include "controls/receivers/serialreceiver.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The order is fixed by the type numbers: index + 1 is the type that
// VideroruInputWrapper::OpenInput switches on.
const char* const CDIgPerimetriInstOppsett::kTypeNames[3] = {
    "Zeiss-Humphrey-Systems: 6xx, 7xx", "Interzeag: Octopus 1-2-3, Octopus 101",
    "Interzeag: Octopus 500EZ, Octopus 2000, Octopus 201"};

CDIgPerimetriInstOppsett::CDIgPerimetriInstOppsett(QWidget* parent)
    : CDialog(*FindDialogTemplate(IDD_OPPSETT), parent) {
  m_okButton = qobject_cast<QPushButton*>(GetDlgItem(IDOK));
  m_instTypeCombo = qobject_cast<QComboBox*>(GetDlgItem(IDC_OPPSETT_TYPE));
  m_comPortCombo = qobject_cast<QComboBox*>(GetDlgItem(IDC_OPPSETT_COMPORT));
  // QComboBox emits activated only for a choice by the user, so the setCurrentIndex calls in
  // OnInitDialog do not rebuild the receiver.
  connect(m_instTypeCombo, &QComboBox::activated, this, [this] { OnSelchangeInstType(); });
  connect(m_comPortCombo, &QComboBox::activated, this, [this] { OnSelchangeComPort(); });
  connect(qobject_cast<QPushButton*>(GetDlgItem(IDC_OPPSETT_INSTRUMENT)), &QPushButton::clicked, this,
          [this] { OnInstrumentSetup(); });
}

void CDIgPerimetriInstOppsett::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, IDC_OPPSETT_STATUS, m_status); }

std::array<int, 9> CDIgPerimetriInstOppsett::LiveSettings() const {
  // Without an active receiver nothing is read back: a receiver made from these
  // starts from the default set, never from zeros (DataBits 0 is 7 bits).
  const std::array<int, 9>& d = VideroruInputWrapper::kDefaultSettings;
  // The defaults start with type and port, while this array ends with them: d[2] (78) becomes
  // s[0], d[1] (1) becomes s[7], and the type starts as 0, which selects no entry in the combo.
  std::array<int, 9> s = {d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[1], 0};
  if (!m_pInput) return s;
  m_pInput->GetSerialParams(s[0], s[1], s[2], s[3], s[4], s[5], s[6]);
  m_pInput->GetComPort(s[7]);
  s[8] = m_pInput->GetInstType();
  return s;
}

bool CDIgPerimetriInstOppsett::OnInitDialog() {
  CDialog::OnInitDialog();
  m_instTypeCombo->clear();
  for (const char* name : kTypeNames) m_instTypeCombo->addItem(QString::fromUtf8(name));
  m_comPortCombo->clear();
  for (int k = 1; k <= 5; ++k) m_comPortCombo->addItem(u"COM%1"_s.arg(k));
  m_snapshot = LiveSettings();
  m_devices = DeviceSettings(&m_devicesExisted);
  // A type outside 1 to 3 gives index -1, an empty selection; type 3 gives index 2.
  m_instTypeCombo->setCurrentIndex(m_snapshot[8] >= 1 && m_snapshot[8] <= 3 ? m_snapshot[8] - 1 : -1);
  m_comPortCombo->setCurrentIndex(m_snapshot[7] >= 1 && m_snapshot[7] <= 5 ? m_snapshot[7] - 1 : -1);
  UpdateStatus();
  return true;
}

// A missing file and an empty one both give empty bytes, so the exists flag is needed to tell them
// apart.
QByteArray CDIgPerimetriInstOppsett::DeviceSettings(bool* exists) const {
  QFile f(SerialReceiver::SettingsPath());
  const bool there = f.open(QIODevice::ReadOnly);
  if (exists) *exists = there;
  return there ? f.readAll() : QByteArray();
}

void CDIgPerimetriInstOppsett::RestoreDeviceSettings() const {
  bool exists = false;
  if (DeviceSettings(&exists) == m_devices && exists == m_devicesExisted) return;
  const QString path = SerialReceiver::SettingsPath();
  if (!m_devicesExisted) {
    // The property pages created the file while the dialog was open, so undoing that means
    // removing it, not leaving it empty.
    QFile::remove(path);
    return;
  }
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(m_devices);
}

int CDIgPerimetriInstOppsett::SettingsChanged() const {
  return LiveSettings() == m_snapshot && DeviceSettings() == m_devices ? 0 : 1;
}

int CDIgPerimetriInstOppsett::UpdateStatus() {
  const int changed = SettingsChanged();
  m_okButton->setEnabled(changed == 1);
  // The text reflects the latest TestPort, since IsPortOk returns the stored result without
  // testing again.
  m_status = m_pInput && m_pInput->IsPortOk() == 1 ? u"OK"_s
                                                   : UI_TR("Lumetra", "PROBLEM: Com port er opptatt eller fins ikke, velg en annen");
  UpdateData(false);
  return changed;
}

// Needs m_pInput to be set. Port and type come as arguments, and s[7] and s[8] are not used. The
// new receiver gets its port and serial values before TestPort, so the test runs with them.
void CDIgPerimetriInstOppsett::Rebuild(int type, int port, const std::array<int, 9>& s) {
  m_pInput->CloseInput();
  m_pInput->OpenInput(parentWidget(), type);
  m_pInput->SetComPort(port);
  m_pInput->SetSerialParams(s[0], s[1], s[2], s[3], s[4], s[5], s[6]);
  m_pInput->TestPort();
}

void CDIgPerimetriInstOppsett::OnSelchangeInstType() {
  if (!m_pInput) return;
  // Read before Rebuild, which destroys the receiver that holds these values.
  const std::array<int, 9> live = LiveSettings();
  Rebuild(m_instTypeCombo->currentIndex() + 1, live[7], live);
  UpdateStatus();
}

void CDIgPerimetriInstOppsett::OnSelchangeComPort() {
  if (!m_pInput) return;
  // The port is set on the old receiver first, because OnSelchangeInstType reads it back from
  // there and hands it to the new one.
  m_pInput->SetComPort(m_comPortCombo->currentIndex() + 1);
  OnSelchangeInstType();
  UpdateStatus();
}

void CDIgPerimetriInstOppsett::OnInstrumentSetup() {
  if (!m_pInput) return;
  m_pInput->ShowInstrumentSetup(this);
  UpdateStatus();
}

void CDIgPerimetriInstOppsett::OnCancel() {
  // The devices first: the rebuilt receiver opens the port's device as it was.
  const bool changed = SettingsChanged() == 1;
  // The comparison had to come before this call: with the file restored, a change of device alone
  // would no longer show and the receiver would not be rebuilt.
  RestoreDeviceSettings();
  if (m_pInput && changed) Rebuild(m_snapshot[8], m_snapshot[7], m_snapshot);
  CDialog::OnCancel();
}
