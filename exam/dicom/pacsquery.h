#pragma once

#include "exam/dicom/boundedtcplayer.h"
#include "exam/dicom/dicompeer.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmnet/scu.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class DcmDataset;

// One association with a PACS for study-root queries and retrieval: C-FIND, and
// C-GET (the instance comes back on the same association) or C-MOVE (to another
// node). Nothing the PACS sends is read by DCMTK in memory as it arrives: each
// answer's identifier and each instance go to the spool file as they come and are
// walked (DicomScan) before DCMTK reads them. A message is read up to the
// instance limit and no further: a PACS that sends more loses the association.
class PacsQuery : public DcmSCU {
 public:
  enum class Retrieve { kGet, kMove };

  PacsQuery(const DicomPeer& pacs, const QString& callingAeTitle, int timeout, Retrieve retrieve,
            const QString& spoolFile);
  ~PacsQuery() override;

  static constexpr std::size_t kAnswers = 10000;   // answers to one query
  static constexpr std::size_t kInstances = 1000;  // instances one C-GET brings

  // Associates (C-ECHO first); false with the reason.
  bool Open(QString& error);
  void Close();
  // Called about every BoundedTcpLayer::kSliceMs while the PACS is waited for
  // (within the same timeout); set before Open.
  void SetWaiting(std::function<void()> waiting) { m_layer.SetWaiting(std::move(waiting)); }
  // The association was ended because the PACS sent more than a message may hold.
  bool TooLarge() const { return m_layer.Exhausted(); }

  // Every answer's identifier, read; false with the reason (the PACS's status).
  bool Find(DcmDataset& keys, std::vector<std::unique_ptr<DcmDataset>>& answers, QString& error);
  // C-GET: the file bytes of the instances the keys name; false with the reason.
  bool Get(DcmDataset& keys, std::vector<QByteArray>& instances, QString& error);
  // C-MOVE to the destination's AE title; true when the PACS reports every
  // sub-operation done, else false with the reason.
  bool Move(DcmDataset& keys, const QString& destination, QString& error);

 private:
  // The identifier or instance after the command just received, from the spool
  // file; empty with why in error.
  QByteArray Spool(T_ASC_PresentationContextID context, const char* sopClass, QString& error);
  // Sends the request with the keys and reads until its final response: each
  // pending answer's identifier into answers, each instance a C-STORE brings
  // (C-GET) into instances; true on success with no failed sub-operation.
  bool Exchange(const char* model, T_DIMSE_Message& request, DcmDataset& keys, std::vector<QByteArray>* answers,
                std::vector<QByteArray>* instances, QString& error);

  DicomPeer m_pacs;
  QString m_calling, m_spool;
  int m_timeout;
  Retrieve m_retrieve;
  // Why a read failed: the budget, else DCMTK's condition.
  QString ReadFailure(const OFCondition& c) const;

  BoundedTcpLayer m_layer;
  Uint16 m_messageId = 0x4000;  // apart from the ones DcmSCU numbers its own requests with
};
