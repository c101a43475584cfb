#pragma once

#include "platform/framework/crect.h"

#include <QString>

struct OraSession;

// What the patient selection view needs of the application object.
class PatientSelectionHost {
 public:
  virtual ~PatientSelectionHost() = default;
  virtual OraSession& Session() = 0;
  virtual int UserNumber() const = 0;
  virtual void OpenPatient(int patientNumber) = 0;
  virtual void SelectConsultation(int patientNumber, int applicationNumber, const QString& time) = 0;
  virtual CRect CenterInMainClient(const CRect& size) const = 0;
};
