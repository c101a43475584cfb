#pragma once

#include "display/seriesdocument.h"
#include "exam/ctorvadatacontroller.h"
#include "patients/patientrecord.h"
#include "platform/framework/cdocument.h"

#include <QByteArray>

#include <cstdint>

struct ExaminationRecord;

// The open patient: the patient record and the series of examinations, stored
// and collected.
class CLUMDoc : public CDocument, public SeriesDocument {
 public:
  CTorvaDataController& GetController() override { return m_controller; }
  const CTorvaDataController& GetController() const { return m_controller; }
  PatientRecord& Patient() { return m_patient; }

  // Reads the patient record; true when the read failed.
  bool ReadPatient();
  void SetPatientTitle();
  void LoadExaminations();
  // Stamps the record with the patient's name and birth date and adds it.
  bool AddExamination(ExaminationRecord& record, std::int32_t lopenummer);
  // The same without a message: what became of the record.
  CTorvaDataController::AddResult OfferExamination(ExaminationRecord& record, std::int32_t lopenummer);
  // The patient's name and birth date into the record, and for a stored one its source.
  void Stamp(ExaminationRecord& record, std::int32_t lopenummer) const;
  // Adds whole records in order (a paste); refusals give one message for the
  // batch. Returns how many were added.
  int AddExaminations(const QByteArray& records);
  // Stores the examinations not yet stored; true when none is left unstored.
  // Refused (false) while the document is already asking or saving.
  bool SaveCollected();
  // While the save question is open or a save runs, messages still run (the
  // progress window pumps them): closing, another save and removing wait.
  bool IsBusy() const { return m_busy; }
  void ShowAnalysisView(bool create) override;
  bool LogPrintout(const QString& analysis) override;

  bool OnCmdMsg(int id, CCmdUI* ui) override;
  bool SaveModified() override;
  void OnCloseDocument() override;

 private:
  PatientRecord m_patient;
  CTorvaDataController m_controller;
  bool m_busy = false;
};
