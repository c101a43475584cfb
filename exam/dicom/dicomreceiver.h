#pragma once

#include "exam/dicom/dicomlistener.h"
#include "exam/dicom/dicomreceiverscp.h"
#include "exam/dicom/opvreader.h"
#include "exam/dicom/worklistquery.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class DcmDataset;

// The DICOM receiver (C-STORE SCP): associations run on a thread of their own,
// and each instance received is handed to the taker on the thread that owns the
// receiver (the user interface's), never the other way round. The taker says
// whether the instance was taken; the sender gets success or, when nothing took
// it, a failure status so that it keeps the instance and sends it again. Only
// associations addressed to the receiver's AE title from the calling AE titles of
// the list are let in. An instance arrives as bytes (bounded, DicomScan's limit
// on an instance) and is walked before DCMTK reads it, on the receiving thread.
// With a worklist it also answers Modality Worklist queries on the same
// associations: the query is handed to the owner's thread the same way.
class DicomReceiver : public QObject, public DicomListener {
 public:
  // Runs on the owner's thread with the instance and the calling AE title of the
  // association that brought it; an empty answer means taken, else why not.
  using Taker = std::function<QString(const OpvReader::Result& instance, const QString& caller)>;
  // Failure status of an instance nothing took.
  static constexpr unsigned short kRefused = DicomReceiverScp::kRefused;

  // Runs on the owner's thread for an association refused for its calling AE
  // title, with that title and the peer's address.
  using Refusal = std::function<void(const QString& caller, const QString& address)>;

  // Runs on the owner's thread with a worklist query and the calling AE title:
  // the answers, or nullopt when the query cannot be answered now.
  using Answers = DicomListener::Answers;
  using Worklist = std::function<std::optional<Answers>(const WorklistQuery& query, const QString& caller)>;

  explicit DicomReceiver(Taker taker, QObject* parent = nullptr);
  void SetRefusal(Refusal refusal) { m_refusal = std::move(refusal); }
  // Before Start: the receiver then offers the Modality Worklist.
  void SetWorklist(Worklist worklist) { m_worklist = std::move(worklist); }
  ~DicomReceiver() override;

  // Listens on the port (all interfaces) with the AE title; false with the reason.
  bool Start(int port, const QString& aeTitle, const QStringList& callers, QString& error);
  // Ends the association that runs and the thread; an instance waiting for the
  // taker is refused.
  void Stop();

  // On the receiving thread: reads the instance's file bytes, hands the instance
  // over and waits for the answer.
  unsigned short Offer(const QByteArray& bytes, const QString& caller) override;
  // On the receiving thread: hands the query over and waits for the answers.
  std::optional<Answers> Find(const WorklistQuery& query, const QString& caller) override;
  // On the receiving thread: tells the owner of a refused association, not waiting.
  void Refused(const QString& caller, const QString& address) override;

 private:
  Taker m_taker;
  Refusal m_refusal;
  Worklist m_worklist;
};
