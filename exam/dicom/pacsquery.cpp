/*
 * Runs study-root queries and retrievals against a PACS over one DICOM association. Open
 * negotiates the contexts and proves the link with a C-ECHO; Find, Get and Move then each build a
 * request and hand it to Exchange, which sends it and loops over the replies until the final one.
 * Data sets that arrive pass through Spool, which writes them to the spool file, checks size and
 * structure and returns plain bytes. The transport layer shared by these steps holds a byte budget
 * that has to be renewed with Allow before each message. Spending it, like a network failure, ends
 * the association, and no further exchange can follow on it.
 */
#include "exam/dicom/pacsquery.h"

#include "exam/dicom/dicomitems.h"
#include "exam/dicom/dicomscan.h"
#include "exam/dicom/opvwriter.h"
#include "platform/system/uitext.h"

#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <QFile>

namespace {

// DCMTK's condition on one line.
QString Reason(const OFCondition& c) { return QString::fromLatin1(c.text()).simplified(); }

// Four hex digits, padded with zeros: status 1 reads 0x0001.
QString StatusText(Uint16 status) {
  return UI_TR("Lumetra", "PACS svarte med status 0x%1").arg(status, 4, 16, QChar(u'0'));
}

}  // namespace

// Nothing is sent until Open. The retrieve mode decides which retrieval Open proposes, so Get
// needs kGet and Move needs kMove; for the other one Exchange finds no presentation context.
PacsQuery::PacsQuery(const DicomPeer& pacs, const QString& calling, int timeout, Retrieve retrieve,
                     const QString& spoolFile)
    : m_pacs(pacs), m_calling(calling), m_spool(spoolFile), m_timeout(timeout), m_retrieve(retrieve) {}

// m_layer is a member and is destroyed before the DcmSCU base, whose own clean-up would otherwise
// end a live association through a transport that no longer exists.
PacsQuery::~PacsQuery() {
  // Gone before the transport it reads through.
  if (isConnected()) abortAssociation();
}

namespace {

// What one message may bring: an instance at its limit, and the PDU headers and
// the command around it.
constexpr std::int64_t kMessageBytes = DicomScan::Limits{}.instance + 1024 * 1024;

}  // namespace

// The budget is asked first, because DCMTK's condition knows nothing of the limit set through
// Allow.
QString PacsQuery::ReadFailure(const OFCondition& c) const {
  return m_layer.Exhausted()
             ? UI_TR("Lumetra", "PACS sendte mer enn %1 byte i én melding, og forbindelsen ble avsluttet")
                   .arg(kMessageBytes)
             : Reason(c);
}

// The peer, the timeouts and the presentation contexts have to be set before initNetwork and
// negotiateAssociation, which use them. A false return leaves no association open.
bool PacsQuery::Open(QString& error) {
  setAETitle(m_calling.toLatin1().constData());
  setPeerAETitle(m_pacs.aeTitle.toLatin1().constData());
  setPeerHostName(m_pacs.host.toLatin1().constData());
  setPeerPort(static_cast<Uint16>(m_pacs.port));
  setConnectionTimeout(m_timeout);
  setACSETimeout(static_cast<Uint32>(m_timeout));
  setDIMSETimeout(static_cast<Uint32>(m_timeout));
  // The DIMSE timeout counts only in non-blocking mode; in blocking mode a silent PACS would hold
  // the call without end.
  setDIMSEBlockingMode(DIMSE_NONBLOCKING);
  setProgressNotificationMode(OFFalse);
  // Only uncompressed little-endian encodings are offered, so the PACS cannot agree to a
  // compressed one.
  OFList<OFString> syntaxes;
  syntaxes.push_back(UID_LittleEndianExplicitTransferSyntax);
  syntaxes.push_back(UID_LittleEndianImplicitTransferSyntax);
  addPresentationContext(UID_VerificationSOPClass, syntaxes);
  addPresentationContext(UID_FINDStudyRootQueryRetrieveInformationModel, syntaxes);
  if (m_retrieve == Retrieve::kGet) {
    addPresentationContext(UID_GETStudyRootQueryRetrieveInformationModel, syntaxes);
    // The instances come back as C-STOREs on this association: the storage role.
    addPresentationContext(OpvWriter::kSopClass, syntaxes, ASC_SC_ROLE_SCP);
  } else {
    addPresentationContext(UID_MOVEStudyRootQueryRetrieveInformationModel, syntaxes);
  }
  DicomItems::QuietLog();
  // Emptied first, so that an older logged message is not reported as the reason this association
  // failed.
  DicomItems::TakeLastDcmtkError();
  OFCondition c = initNetwork();
  // The layer is attached to the network that initNetwork creates, so it comes after that call,
  // and before the negotiation so that the negotiation is bounded too.
  if (c.good()) c = useSecureConnection(&m_layer);  // the plain transport, bounded
  m_layer.Allow(kMessageBytes);
  if (c.good()) c = negotiateAssociation();
  if (c.bad()) {
    const QString logged = DicomItems::TakeLastDcmtkError();
    // The logged text is added in parentheses only when it says something the condition does not.
    error = logged.isEmpty() || logged.contains(Reason(c)) ? Reason(c) : Reason(c) + u" (" + logged + u')';
    return false;
  }
  // An empty transfer syntax accepts whichever one was agreed. Zero means the PACS did not accept
  // verification, and Open then fails without sending an echo.
  const T_ASC_PresentationContextID echo = findPresentationContextID(UID_VerificationSOPClass, "");
  m_layer.Allow(kMessageBytes);
  c = echo ? sendECHORequest(echo) : OFCondition(EC_IllegalCall);
  if (c.bad()) {
    error = UI_TR("Lumetra", "C-ECHO ble ikke besvart (%1)").arg(Reason(c));
    abortAssociation();
    return false;
  }
  return true;
}

// An orderly release, where the destructor aborts. Does nothing once a failed exchange has already
// ended the association.
void PacsQuery::Close() {
  if (isConnected()) releaseAssociation();
}

// To be called straight after the command whose data set is waiting on the connection. A usable
// result is a whole DICOM file, meta group included, and error is then empty.
QByteArray PacsQuery::Spool(T_ASC_PresentationContextID context, const char* sopClass, QString& error) {
  // The bytes go to the file unparsed, under a meta group of the program's own
  // making; only the walked file is read.
  T_DIMSE_C_StoreRQ carrier{};
  OFStandard::strlcpy(carrier.AffectedSOPClassUID, sopClass, sizeof carrier.AffectedSOPClassUID);
  dcmGenerateUniqueIdentifier(carrier.AffectedSOPInstanceUID);
  carrier.DataSetType = DIMSE_DATASET_PRESENT;
  QFile::remove(m_spool);
  // This call takes only a C-STORE request, so a C-FIND identifier is received through it as well,
  // with the query model standing as its SOP class.
  const OFCondition received = handleSTORERequestFile(&context, OFString(QFile::encodeName(m_spool).constData()), &carrier);
  QByteArray bytes;
  const qint64 limit = DicomScan::Limits{}.instance + 4096;  // the instance and the meta group before it
  {
    // The inner scope closes the file before the removal below; Windows refuses to delete an open
    // one.
    QFile file(m_spool);
    if (received.good() && file.open(QIODevice::ReadOnly)) {
      if (file.size() > limit)
        error = UI_TR("Lumetra", "svaret er større enn %1 byte").arg(DicomScan::Limits{}.instance);
      else
        bytes = file.readAll();
    }
  }
  QFile::remove(m_spool);
  if (received.bad()) error = ReadFailure(received);
  if (!bytes.isEmpty()) {
    // An empty text from the walk means the file was accepted. Otherwise the bytes are dropped, so
    // callers can tell failure by emptiness alone.
    error = DicomScan::File(bytes);
    if (!error.isEmpty()) bytes.clear();
  } else if (error.isEmpty()) {
    error = UI_TR("Lumetra", "svaret var tomt");
  }
  return bytes;
}

// error has to come in empty: a refused instance is remembered in it, and the final success counts
// only if it is still empty. Either vector may be null when that kind of data is not wanted.
bool PacsQuery::Exchange(const char* model, T_DIMSE_Message& request, DcmDataset& keys,
                         std::vector<QByteArray>* answers, std::vector<QByteArray>* instances, QString& error) {
  const T_ASC_PresentationContextID context = findPresentationContextID(model, "");
  if (!context) {
    error = UI_TR("Lumetra", "PACS tilbyr ikke %1").arg(QString::fromLatin1(dcmFindNameOfUID(model, model)));
    return false;
  }
  // The first exchange uses 0x4001, the next 0x4002. A response must carry the same number to be
  // accepted below.
  const Uint16 id = ++m_messageId;
  T_DIMSE_Command expected = DIMSE_C_FIND_RSP;
  switch (request.CommandField) {
    case DIMSE_C_GET_RQ:
      request.msg.CGetRQ.MessageID = id;
      expected = DIMSE_C_GET_RSP;
      break;
    case DIMSE_C_MOVE_RQ:
      request.msg.CMoveRQ.MessageID = id;
      expected = DIMSE_C_MOVE_RSP;
      break;
    default:
      request.msg.CFindRQ.MessageID = id;
  }
  const OFCondition sent = sendDIMSEMessage(context, &request, &keys);
  if (sent.bad()) {
    // The association is not used again after a network failure.
    error = Reason(sent);
    abortAssociation();
    return false;
  }
  for (;;) {
    T_DIMSE_Message message{};
    DcmDataset* detail = nullptr;
    T_ASC_PresentationContextID at = 0;
    // Renewed on each pass, so the limit holds for one message and not for the whole retrieval.
    m_layer.Allow(kMessageBytes);  // the command and the data set after it
    const OFCondition c = receiveDIMSECommand(&at, &message, &detail);
    // The status detail, if one came, belongs to the caller and is not used.
    delete detail;
    if (c.bad()) {
      error = ReadFailure(c);
      abortAssociation();
      return false;
    }
    // Only Get passes instances. A C-STORE during a query or a move falls through to the mismatch
    // check and ends the association.
    if (message.CommandField == DIMSE_C_STORE_RQ && instances) {
      // A sub-operation: the instance, answered as stored only when it was walked.
      const T_DIMSE_C_StoreRQ store = message.msg.CStoreRQ;
      QString why;
      const QByteArray bytes = Spool(at, store.AffectedSOPClassUID, why);
      // With the link gone or the budget spent no answer can be sent. An instance that merely
      // failed the walk has been read to its end, so the exchange goes on and only that instance
      // is refused.
      if (!isConnected() || m_layer.Exhausted()) {
        error = why;
        abortAssociation();
        return false;
      }
      const OFCondition answered =
          sendSTOREResponse(at, bytes.isEmpty() ? STATUS_STORE_Error_CannotUnderstand : STATUS_Success, store);
      if (bytes.isEmpty()) error = why;
      else if (instances->size() < kInstances) instances->push_back(bytes);
      if (answered.bad()) {
        error = Reason(answered);
        abortAssociation();
        return false;
      }
      continue;
    }
    // The final or a pending response of this request.
    Uint16 respondsTo = 0, status = 0, failed = 0;
    bool dataset = false;
    if (message.CommandField == DIMSE_C_FIND_RSP) {
      const T_DIMSE_C_FindRSP& r = message.msg.CFindRSP;
      respondsTo = r.MessageIDBeingRespondedTo, status = r.DimseStatus, dataset = r.DataSetType != DIMSE_DATASET_NULL;
    } else if (message.CommandField == DIMSE_C_GET_RSP) {
      const T_DIMSE_C_GetRSP& r = message.msg.CGetRSP;
      respondsTo = r.MessageIDBeingRespondedTo, status = r.DimseStatus, dataset = r.DataSetType != DIMSE_DATASET_NULL;
      failed = (r.opts & O_GET_NUMBEROFFAILEDSUBOPERATIONS) ? r.NumberOfFailedSubOperations : 0;
    } else if (message.CommandField == DIMSE_C_MOVE_RSP) {
      const T_DIMSE_C_MoveRSP& r = message.msg.CMoveRSP;
      respondsTo = r.MessageIDBeingRespondedTo, status = r.DimseStatus, dataset = r.DataSetType != DIMSE_DATASET_NULL;
      failed = (r.opts & O_MOVE_NUMBEROFFAILEDSUBOPERATIONS) ? r.NumberOfFailedSubOperations : 0;
    }
    // A command of another kind leaves respondsTo at 0 and is turned away here too.
    if (message.CommandField != expected || respondsTo != id) {
      error = UI_TR("Lumetra", "PACS svarte på noe annet enn det ble spurt om");
      abortAssociation();
      return false;
    }
    // 0xFF00 and 0xFF01 both count as pending; 0x0000 is final.
    const bool pending = DICOM_PENDING_STATUS(status);
    // The data set is read even when nobody wants it, since its bytes stand before the next
    // command on the connection. Only an unusable pending answer to a query is fatal.
    if (dataset) {
      // An answer's identifier; beside a final response only a list of failed
      // instances, which the status tells as well.
      QString why;
      const QByteArray bytes = Spool(at, model, why);
      if (!isConnected() || m_layer.Exhausted() || (answers && pending && bytes.isEmpty())) {
        error = why;
        abortAssociation();
        return false;
      }
      if (answers && pending) {
        // The answer after the 10000th ends the query instead of cutting the list short unnoticed.
        if (answers->size() >= kAnswers) {
          error = UI_TR("Lumetra", "PACS svarte med mer enn %1 treff").arg(kAnswers);
          abortAssociation();
          return false;
        }
        answers->push_back(bytes);
      }
    }
    if (pending) continue;
    // A final status with failed sub-operations is a failure even if it says success. The reason
    // from a refused instance is kept in preference to the status.
    if (status == STATUS_Success && failed == 0) return error.isEmpty();
    if (error.isEmpty()) error = StatusText(status);
    return false;
  }
}

namespace {

// The message ID is left at zero for Exchange to fill in. The data set is marked present because
// the keys follow the command.
T_DIMSE_Message Request(T_DIMSE_Command command, const char* model) {
  T_DIMSE_Message request{};
  request.CommandField = command;
  // The three requests begin alike: message ID, SOP class, priority, data set type.
  auto fill = [&](auto& r) {
    OFStandard::strlcpy(r.AffectedSOPClassUID, model, sizeof r.AffectedSOPClassUID);
    r.Priority = DIMSE_PRIORITY_MEDIUM;
    r.DataSetType = DIMSE_DATASET_PRESENT;
  };
  if (command == DIMSE_C_GET_RQ) fill(request.msg.CGetRQ);
  else if (command == DIMSE_C_MOVE_RQ) fill(request.msg.CMoveRQ);
  else fill(request.msg.CFindRQ);
  return request;
}

}  // namespace

// Parsing starts only after the exchange has succeeded, from bytes Spool has already walked.
bool PacsQuery::Find(DcmDataset& keys, std::vector<std::unique_ptr<DcmDataset>>& answers, QString& error) {
  T_DIMSE_Message request = Request(DIMSE_C_FIND_RQ, UID_FINDStudyRootQueryRetrieveInformationModel);
  std::vector<QByteArray> found;
  if (!Exchange(UID_FINDStudyRootQueryRetrieveInformationModel, request, keys, &found, nullptr, error)) return false;
  for (const QByteArray& bytes : found) {
    DcmInputBufferStream stream;
    stream.setBuffer(bytes.constData(), static_cast<offile_off_t>(bytes.size()));
    // Marks the buffer as complete; without it the parser would take its end as a pause and ask
    // for more data.
    stream.setEos();
    DcmFileFormat file;
    file.transferInit();
    const OFCondition read = file.read(stream);
    file.transferEnd();
    if (read.bad()) {
      error = Reason(read);
      return false;
    }
    // Copied, because the data set belongs to the local file object.
    answers.push_back(std::make_unique<DcmDataset>(*file.getDataset()));
  }
  return true;
}

bool PacsQuery::Get(DcmDataset& keys, std::vector<QByteArray>& instances, QString& error) {
  T_DIMSE_Message request = Request(DIMSE_C_GET_RQ, UID_GETStudyRootQueryRetrieveInformationModel);
  return Exchange(UID_GETStudyRootQueryRetrieveInformationModel, request, keys, nullptr, &instances, error);
}

// The instances travel to the destination on another association, so only status responses are
// expected here and both vectors are null.
bool PacsQuery::Move(DcmDataset& keys, const QString& destination, QString& error) {
  T_DIMSE_Message request = Request(DIMSE_C_MOVE_RQ, UID_MOVEStudyRootQueryRetrieveInformationModel);
  OFStandard::strlcpy(request.msg.CMoveRQ.MoveDestination, destination.toLatin1().constData(),
                      sizeof request.msg.CMoveRQ.MoveDestination);
  return Exchange(UID_MOVEStudyRootQueryRetrieveInformationModel, request, keys, nullptr, nullptr, error);
}
