#pragma once

#include "patients/patientlisttable.h"
#include "patients/patientqueries.h"
#include "platform/framework/cformview.h"

#include <QString>

#include <memory>

class CEditDato;
class PatientSelectionHost;
class QListWidget;

// The patient selection form: finds patients by date of birth, by name, among
// today's scheduled patients or in recent consultations, and opens the one the
// user double-clicks.
class CVelgPas : public CFormView {
  Q_OBJECT

 public:
  static constexpr int kWarnFrom = 151;

  explicit CVelgPas(PatientSelectionHost* host = nullptr, QWidget* parent = nullptr);
  ~CVelgPas() override;

  void OnInitialUpdate() override;
  void OnUpdate(CView*, int, void*) override {}  // the view ignores its document's notifications

  void ModeChange(int radioId);
  void ResetSearch();
  void Search();
  void SelectRow();
  void ShowCount(int count);

  int Mode() const { return m_mode; }
  QListWidget* List() const;
  CEditDato* DateField() const { return m_dateField; }
  const PatientListTable& Table() const { return *m_table; }

  QString m_surname;
  QString m_firstName;
  QString m_dateText;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnControlClicked(int id) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  PatientQueries Queries() const;
  void FillList(int count);

  PatientSelectionHost* m_host;
  int m_mode = 106;
  CEditDato* m_dateField = nullptr;
  std::unique_ptr<PatientListTable> m_table;
};
