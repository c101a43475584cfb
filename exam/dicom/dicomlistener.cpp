/*
 * Runs a DICOM receiver on a thread of its own. Listen builds spool directory, receiver and thread
 * in that order, and StopListening takes them down in reverse.
 */
#include "exam/dicom/dicomlistener.h"

#include "exam/dicom/dicomitems.h"
#include "exam/dicom/dicomreceiverscp.h"
#include "exam/dicom/dicomscan.h"

DicomListener::DicomListener() = default;

DicomListener::~DicomListener() { StopListening(); }

bool DicomListener::Listen(int port, const QString& aeTitle, const QStringList& callers, bool worklist,
                           QString& error) {
  // A second call replaces the receiver that runs.
  StopListening();
  if (port < 1 || port > 65535) {
    error = QStringLiteral("port %1").arg(port);
    return false;
  }
  m_stop = false;
  DicomItems::QuietLog();
  m_spool = std::make_unique<QTemporaryDir>();
  if (!m_spool->isValid()) {
    error = m_spool->errorString();
    m_spool.reset();
    return false;
  }
  m_scp = std::make_unique<DicomReceiverScp>(*this, aeTitle, callers, m_spool->filePath(QStringLiteral("instance.dcm")),
                                             DicomScan::Limits{}.instance);
  error = m_scp->Listen(port, worklist);
  if (!error.isEmpty()) {
    m_scp.reset();
    m_spool.reset();
    return false;
  }
  m_thread = std::thread([this] { m_scp->acceptAssociations(); });
  return true;
}

void DicomListener::StopListening() {
  m_stop = true;
  // The thread works inside m_scp until it returns, so the join must come before the resets.
  // Without a thread it is skipped.
  if (m_thread.joinable()) m_thread.join();
  m_scp.reset();
  m_spool.reset();
}
