#pragma once

#include "exam/ctorvadatacontroller.h"
#include "patients/patientrecord.h"
#include "platform/framework/cdocument.h"

#include <cstdint>

struct ExaminationRecord;

// The open patient: the patient record and the series of examinations, stored
// and collected.
class CLUMDoc : public CDocument {
 public:
  CTorvaDataController& GetController() { return m_controller; }
  const CTorvaDataController& GetController() const { return m_controller; }
  PatientRecord& Patient() { return m_patient; }

  // Reads the patient record; true when the read failed.
  bool ReadPatient();
  void SetPatientTitle();
  void LoadExaminations();
  // Stamps the record with the patient's name and birth date and adds it.
  bool AddExamination(ExaminationRecord& record, std::int32_t lopenummer);
  void SaveCollected();
  void ShowAnalysisView(bool create);

  bool OnCmdMsg(int id, CCmdUI* ui) override;
  bool SaveModified() override;
  void OnCloseDocument() override;

 private:
  PatientRecord m_patient;
  CTorvaDataController m_controller;
};
