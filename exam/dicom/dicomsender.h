#pragma once

#include "exam/dicom/dicompeer.h"
#include "exam/dicom/dicomsettings.h"
#include "exam/dicom/patientinstances.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

struct OraSession;

// Sending to a PACS (C-STORE, after a C-ECHO): success only when the peer
// acknowledged every instance. Otherwise each instance that failed is named with
// the peer's status or the network's reason.
struct DicomSendResult {
  bool ok = false;
  int sent = 0;          // instances the peer acknowledged
  QStringList failures;  // one line per instance that failed
  QString error;         // the summary: why the send as a whole failed
};

// Progress: instances done and in all.
using DicomSendProgress = std::function<void(int done, int total)>;

DicomSendResult SendDicomInstances(const std::vector<PatientInstances::Instance>& instances, const DicomPeer& peer,
                                   const QString& callingAeTitle, const DicomSendProgress& progress = {});
// lumetra-admin dicom-send: the patient's stored examinations.
DicomSendResult SendPatientDicom(OraSession& session, std::int32_t patientNumber, const DicomPeer& peer,
                                 const QString& callingAeTitle, const DicomSettings& settings,
                                 const std::function<void(PatientInstances&)>& addMore = {});
