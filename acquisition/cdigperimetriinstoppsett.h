#pragma once

#include "platform/framework/cdialog.h"

#include <QByteArray>
#include <QString>

#include <array>

class QComboBox;
class QPushButton;
class VideroruInputWrapper;

// "Perimetri oppsett": instrument type and COM port with immediate effect on the
// live receiver, the receiver's property pages, "Lagre" or "Avbryt".
class CDIgPerimetriInstOppsett : public CDialog {
  Q_OBJECT

 public:
  static const char* const kTypeNames[3];

  explicit CDIgPerimetriInstOppsett(QWidget* parent = nullptr);
  void SetInputWrapper(VideroruInputWrapper* input) { m_pInput = input; }

  int SettingsChanged() const;
  int UpdateStatus();
  void OnSelchangeInstType();
  void OnSelchangeComPort();
  void OnInstrumentSetup();

  QPushButton* m_okButton = nullptr;
  QComboBox* m_instTypeCombo = nullptr;
  QComboBox* m_comPortCombo = nullptr;
  QString m_status;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  bool OnInitDialog() override;
  void OnCancel() override;

 private:
  // The nine settings: the seven serial values, the port and the type.
  std::array<int, 9> LiveSettings() const;
  void Rebuild(int type, int port, const std::array<int, 9>& serial);

  // The receivers' own settings file (the device behind each COM port), which
  // their property pages write: its bytes when the dialog opened, and whether it existed.
  QByteArray DeviceSettings(bool* exists = nullptr) const;
  void RestoreDeviceSettings() const;

  VideroruInputWrapper* m_pInput = nullptr;
  std::array<int, 9> m_snapshot{};
  QByteArray m_devices;
  bool m_devicesExisted = false;
};
