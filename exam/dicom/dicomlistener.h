#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class DcmDataset;
class DicomReceiverScp;
class WorklistQuery;

// A DICOM storage provider listening on a thread of its own (DicomReceiverScp):
// what it receives is handed to the derived class on that thread. A derived
// class stops it in its destructor, before its own members go.
class DicomListener {
 public:
  using Answers = std::vector<std::shared_ptr<DcmDataset>>;
  DicomListener();
  virtual ~DicomListener();

  // On the receiving thread. The instance's file bytes and the calling AE title:
  // the C-STORE status.
  virtual unsigned short Offer(const QByteArray& bytes, const QString& caller) = 0;
  // A worklist query's answers, or nullopt when it cannot be answered.
  virtual std::optional<Answers> Find(const WorklistQuery& query, const QString& caller) = 0;
  // An association refused for its calling AE title.
  virtual void Refused(const QString& caller, const QString& address) = 0;

  bool Stopping() const { return m_stop.load(); }
  bool IsRunning() const { return m_thread.joinable(); }

 protected:
  // Listens on the port (all interfaces) with the AE title for the calling AE
  // titles, with worklist for Modality Worklist queries too; false with the reason.
  bool Listen(int port, const QString& aeTitle, const QStringList& callers, bool worklist, QString& error);
  // Ends the association that runs and the thread.
  void StopListening();
  const std::atomic<bool>& StopFlag() const { return m_stop; }

 private:
  std::unique_ptr<QTemporaryDir> m_spool;  // where an instance's bytes arrive
  std::unique_ptr<DicomReceiverScp> m_scp;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
};
