/*
 * Holds received instances in a list that the receiving thread fills and the pull empties, both
 * under m_mutex.
 */
#include "exam/dicom/pullreceiver.h"

#include "exam/dicom/dicomreceiverscp.h"

// Listening stops while the mutex and list that Offer uses still exist.
PullReceiver::~PullReceiver() { Stop(); }

bool PullReceiver::Start(int port, const QString& aeTitle, const QString& pacsAeTitle, QString& error) {
  return Listen(port, aeTitle, {pacsAeTitle.trimmed()}, false, error);
}

void PullReceiver::Stop() { StopListening(); }

unsigned short PullReceiver::Offer(const QByteArray& bytes, const QString&) {
  const std::lock_guard lock(m_mutex);
  // Only instances not yet taken count; Take makes room again.
  if (static_cast<int>(m_received.size()) >= kKept) return DicomReceiverScp::kRefused;
  m_received.push_back(bytes);
  return 0x0000;
}

std::vector<QByteArray> PullReceiver::Take() {
  const std::lock_guard lock(m_mutex);
  return std::exchange(m_received, {});
}
