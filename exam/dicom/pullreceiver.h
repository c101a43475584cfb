#pragma once

#include "exam/dicom/dicomlistener.h"

#include <QByteArray>
#include <QString>

#include <mutex>
#include <vector>

// Where a C-MOVE sends the instances of a pull: the receiver's storage provider
// on its port and AE title, for the PACS's AE title only, on a thread of its own
// while the pull runs. Each instance arrives as the receiver's do (bounded,
// unparsed) and is kept for the pull as bytes; beyond the number it keeps, an
// instance is refused with a failure status.
class PullReceiver final : public DicomListener {
 public:
  PullReceiver() = default;
  ~PullReceiver() override;

  // Listens; false with the reason (the port taken, say).
  bool Start(int port, const QString& aeTitle, const QString& pacsAeTitle, QString& error);
  void Stop();

  // The instances received since the last call, in their order.
  std::vector<QByteArray> Take();

  static constexpr int kKept = 16;  // instances received and not yet taken

  // On the receiving thread.
  unsigned short Offer(const QByteArray& bytes, const QString& caller) override;
  std::optional<Answers> Find(const WorklistQuery&, const QString&) override { return std::nullopt; }
  void Refused(const QString&, const QString&) override {}

 private:
  std::mutex m_mutex;
  std::vector<QByteArray> m_received;
};
