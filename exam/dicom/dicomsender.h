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
// the peer's status or the network's reason. An association that times out or
// breaks is not used again: the instance it was sending goes once more on a new
// association (the same SOP Instance UID, so a peer that had it keeps one); when
// that fails as well, the instances left are failed at once.
struct DicomSendResult {
  bool ok = false;
  int sent = 0;          // instances the peer acknowledged
  QStringList failures;  // one line per instance that failed
  QString error;         // the summary: why the send as a whole failed
};

// Progress: instances done and in all.
using DicomSendProgress = std::function<void(int done, int total)>;
// Each instance's outcome as it happens: its line (its name and what became of
// it) and whether the peer acknowledged it.
using DicomSendOutcome = std::function<void(const QString& line, bool sent)>;

struct DicomSendOptions {
  DicomSendProgress progress;
  DicomSendOutcome outcome;
  int timeout = 30;  // seconds the peer may take to connect, to associate and to answer each message
};

DicomSendResult SendDicomInstances(const std::vector<PatientInstances::Instance>& instances, const DicomPeer& peer,
                                   const QString& callingAeTitle, const DicomSendOptions& options = {});
// lumetra-admin dicom-send: the patient's stored examinations.
DicomSendResult SendPatientDicom(OraSession& session, std::int32_t patientNumber, const DicomPeer& peer,
                                 const QString& callingAeTitle, const DicomSettings& settings,
                                 const DicomSendOptions& options = {},
                                 const std::function<void(PatientInstances&)>& addMore = {});
