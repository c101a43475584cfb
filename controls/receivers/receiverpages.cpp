/*
 * Builds a modal dialog from a receiver's current settings and hands the edited values back. The
 * serial codes travel as item data behind the visible texts, and the caller fetches them with Read
 * after exec returns. The device names take another path: accept writes them through the
 * receiver's settings before the dialog closes, so a port opened afterwards already uses them.
 */
#include "controls/receivers/receiverpages.h"

#include "controls/receivers/serialreceiver.h"
#include "platform/system/uitext.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Fills a box with texts and their codes and selects the current code. The box belongs to the
// parent, which deletes it.
QComboBox* Choice(const std::vector<std::pair<QString, int>>& items, int current, QWidget* parent) {
  auto* box = new QComboBox(parent);
  for (const auto& [text, value] : items) box->addItem(text, value);
  const int at = box->findData(current);
  if (at >= 0) {
    box->setCurrentIndex(at);
  } else {  // a code of its own keeps its place in the list
    // Without this entry an unlisted code would be replaced by a listed one as soon as the user
    // pressed OK. A dataBits of 8, for example, matches neither 0 nor 1, so it is added as a third
    // item "8" that carries 8.
    box->addItem(QString::number(current), current);
    box->setCurrentIndex(box->count() - 1);
  }
  return box;
}

// Reads the code behind the selected item, not its text: "8" data bits gives 1.
int Value(const QComboBox* box) { return box->currentData().toInt(); }

}  // namespace

ReceiverPages::ReceiverPages(SerialReceiver& receiver, std::int32_t handshake, std::int32_t baudrate,
                             std::int32_t paritaet, std::int32_t dataBits, std::int32_t stopBits,
                             std::int32_t timeout, std::int32_t rsPort, QWidget* parent)
    : QDialog(parent), m_receiver(receiver) {
  setWindowTitle(UI_TR("Lumetra", "Instrument oppsett"));
  auto* tabs = new QTabWidget(this);
  auto* serial = new QWidget(tabs);
  auto* form = new QFormLayout(serial);
  m_port = Choice({{u"COM1"_s, 1}, {u"COM2"_s, 2}, {u"COM3"_s, 3}, {u"COM4"_s, 4}, {u"COM5"_s, 5}}, rsPort, serial);
  m_baudrate = Choice({{u"1200"_s, 1200}, {u"2400"_s, 2400}, {u"4800"_s, 4800}, {u"9600"_s, 9600},
                       {u"19200"_s, 19200}, {u"38400"_s, 38400}, {u"57600"_s, 57600}, {u"115200"_s, 115200}},
                      baudrate, serial);
  m_parity = Choice({{UI_TR("Lumetra", "Ingen"), 'N'}, {UI_TR("Lumetra", "Like (even)"), 'E'}, {UI_TR("Lumetra", "Ulike (odd)"), 'O'}, {UI_TR("Lumetra", "Mark"), 'M'},
                     {UI_TR("Lumetra", "Space"), 'S'}},
                    paritaet, serial);
  m_dataBits = Choice({{u"7"_s, 0}, {u"8"_s, 1}}, dataBits, serial);
  m_stopBits = Choice({{u"1"_s, 1}, {u"1,5"_s, 3}, {u"2"_s, 2}}, stopBits, serial);
  m_handshake = Choice({{UI_TR("Lumetra", "Ingen"), 'N'}, {u"RTS/CTS"_s, 'H'}, {u"XON/XOFF"_s, 'X'}}, handshake, serial);
  m_timeout = new QSpinBox(serial);
  // The box clamps to this range, so a timeout above 600 (60 s) is shown, and later read back, as
  // 600.
  m_timeout->setRange(0, 600);
  // The special text replaces the minimum, 0, for which SilenceMs uses 2000 ms.
  m_timeout->setSpecialValueText(u"2 s"_s);
  m_timeout->setSuffix(u" × 0,1 s"_s);
  m_timeout->setValue(timeout);
  form->addRow(UI_TR("Lumetra", "Port"), m_port);
  form->addRow(UI_TR("Lumetra", "Hastighet"), m_baudrate);
  form->addRow(UI_TR("Lumetra", "Paritet"), m_parity);
  form->addRow(UI_TR("Lumetra", "Databiter"), m_dataBits);
  form->addRow(UI_TR("Lumetra", "Stoppbiter"), m_stopBits);
  form->addRow(UI_TR("Lumetra", "Håndtrykk"), m_handshake);
  form->addRow(UI_TR("Lumetra", "Pause som avbryter"), m_timeout);
  tabs->addTab(serial, UI_TR("Lumetra", "Seriell"));

  auto* devices = new QWidget(tabs);
  auto* deviceForm = new QFormLayout(devices);
  for (int k = 0; k < 5; ++k) {
    // The array counts from 0 and the ports from 1, so element 0 edits COM1.
    m_devices[static_cast<std::size_t>(k)] = new QLineEdit(receiver.DeviceOf(k + 1), devices);
    deviceForm->addRow(u"COM%1"_s.arg(k + 1), m_devices[static_cast<std::size_t>(k)]);
  }
  tabs->addTab(devices, UI_TR("Lumetra", "Enheter"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addWidget(buttons);
}

void ReceiverPages::Read(std::int32_t& handshake, std::int32_t& baudrate, std::int32_t& paritaet,
                         std::int32_t& dataBits, std::int32_t& stopBits, std::int32_t& timeout,
                         std::int32_t& rsPort) const {
  handshake = Value(m_handshake);
  baudrate = Value(m_baudrate);
  paritaet = Value(m_parity);
  dataBits = Value(m_dataBits);
  stopBits = Value(m_stopBits);
  timeout = m_timeout->value();
  rsPort = Value(m_port);
}

// Runs on OK only; Cancel goes to reject and leaves the stored devices alone.
void ReceiverPages::accept() {
  for (int k = 0; k < 5; ++k) {
    const QString device = m_devices[static_cast<std::size_t>(k)]->text().trimmed();
    // An emptied field keeps the earlier device. An unchanged one is not written, so a port still
    // on its fallback name gets no entry in the settings file.
    if (!device.isEmpty() && device != m_receiver.DeviceOf(k + 1)) m_receiver.SetDevice(k + 1, device);
  }
  QDialog::accept();
}
