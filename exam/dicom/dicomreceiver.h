#pragma once

#include "exam/dicom/opvreader.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class DicomReceiverScp;

// The DICOM receiver (C-STORE SCP): associations run on a thread of their own,
// and each instance received is handed to the taker on the thread that owns the
// receiver (the user interface's), never the other way round. The taker says
// whether the instance was taken; the sender gets success or, when nothing took
// it, a failure status so that it keeps the instance and sends it again. Only
// associations addressed to the receiver's AE title from the calling AE titles of
// the list are let in. An instance arrives as bytes (bounded, DicomScan's limit
// on an instance) and is walked before DCMTK reads it, on the receiving thread.
class DicomReceiver : public QObject {
 public:
  // Runs on the owner's thread with the instance and the calling AE title of the
  // association that brought it; an empty answer means taken, else why not.
  using Taker = std::function<QString(const OpvReader::Result& instance, const QString& caller)>;
  // Failure status of an instance nothing took.
  static constexpr unsigned short kRefused = 0xC001;

  explicit DicomReceiver(Taker taker, QObject* parent = nullptr);
  ~DicomReceiver() override;

  // Listens on the port (all interfaces) with the AE title; false with the reason.
  bool Start(int port, const QString& aeTitle, const QStringList& callers, QString& error);
  // Ends the association that runs and the thread; an instance waiting for the
  // taker is refused.
  void Stop();
  bool IsRunning() const { return m_thread.joinable(); }

  // On the receiving thread: reads the instance's file bytes, hands the instance
  // over and waits for the answer.
  unsigned short Offer(const QByteArray& bytes, const QString& caller);
  bool Stopping() const { return m_stop.load(); }

 private:
  Taker m_taker;
  std::unique_ptr<QTemporaryDir> m_spool;  // where an instance's bytes arrive
  std::unique_ptr<DicomReceiverScp> m_scp;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
};
