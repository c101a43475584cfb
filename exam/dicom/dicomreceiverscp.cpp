/*
 * Receives DICOM messages over the network, spools their data to one file and lets the listener
 * decide the answer. Listen has to run first, since it sets the port, the timeouts and the
 * services offered; DCMTK then calls the overrides, first the AE title checks and then
 * handleIncomingCommand for what the peer sends. notifyRECEIVEProgress fires inside a receive and
 * reports back through m_tooLarge, which is cleared, like the spool file, before each receive.
 * Stored instances leave here as unparsed bytes, while query identifiers are scanned and parsed
 * here.
 */
#include "exam/dicom/dicomreceiverscp.h"

#include "exam/dicom/dicomlistener.h"
#include "exam/dicom/dicomscan.h"
#include "exam/dicom/opvwriter.h"
#include "exam/dicom/worklistquery.h"

#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <QFile>

#include <memory>

// The own title is trimmed because checkCalledAETitleAccepted compares it with a trimmed one. The
// callers are kept as given and matched exactly, case included.
DicomReceiverScp::DicomReceiverScp(DicomListener& host, const QString& aeTitle, const QStringList& callers,
                                   const QString& spoolFile, std::int64_t limit)
    : m_receiver(host), m_aeTitle(aeTitle.trimmed()), m_callers(callers), m_spool(spoolFile), m_limit(limit) {}

QString DicomReceiverScp::Listen(int port, bool worklist) {
  DcmSCPConfig& config = getConfig();
  config.setPort(static_cast<Uint16>(port));
  config.setAETitle(m_aeTitle.toLatin1().constData());
  // Waiting without blocking lets the wait for a connection time out, and only then is
  // stopAfterConnectionTimeout asked. With a blocking wait a stop would go unnoticed until the
  // next peer connected.
  config.setConnectionBlockingMode(DUL_NOBLOCK);
  config.setConnectionTimeout(1);  // how soon a stop is noticed between associations
  config.setDIMSEBlockingMode(DIMSE_NONBLOCKING);
  config.setDIMSETimeout(10);
  config.setACSETimeout(30);
  config.setHostLookupEnabled(OFFalse);
  config.setProgressNotificationMode(OFTrue);  // the size of an instance as it arrives
  OFList<OFString> syntaxes;
  syntaxes.push_back(UID_LittleEndianExplicitTransferSyntax);
  syntaxes.push_back(UID_LittleEndianImplicitTransferSyntax);
  syntaxes.push_back(UID_BigEndianExplicitTransferSyntax);
  config.addPresentationContext(UID_VerificationSOPClass, syntaxes);
  config.addPresentationContext(OpvWriter::kSopClass, syntaxes);
  // Left out without a worklist, so a peer cannot negotiate the query service and Find is not
  // reached.
  if (worklist) config.addPresentationContext(UID_FINDModalityWorklistInformationModel, syntaxes);
  const OFCondition opened = openListenPort();
  return opened.good() ? QString() : QString::fromLatin1(opened.text());
}

// AE titles may be padded with spaces, hence the trim before the lookup. The listener hears of a
// refusal here, whereas a wrong called title is turned away without telling it.
OFBool DicomReceiverScp::checkCallingAETitleAccepted(const OFString& callingAE) {
  const QString caller = QString::fromLatin1(callingAE.c_str()).trimmed();
  if (m_callers.contains(caller)) return OFTrue;
  m_receiver.Refused(caller, QString::fromLatin1(getPeerIP().c_str()));
  return OFFalse;
}

OFBool DicomReceiverScp::checkCalledAETitleAccepted(const OFString& calledAE) {
  return QString::fromLatin1(calledAE.c_str()).trimmed() == m_aeTitle;
}

OFBool DicomReceiverScp::stopAfterConnectionTimeout() { return m_receiver.Stopping(); }
OFBool DicomReceiverScp::stopAfterCurrentAssociation() { return m_receiver.Stopping(); }

// byteCount is the running total of the receive under way. A count equal to the limit passes: with
// a limit of 1000, 1000 goes on and 1001 aborts. Once m_tooLarge is set later calls return at
// once, so the association is aborted once.
void DicomReceiverScp::notifyRECEIVEProgress(unsigned long byteCount) {
  if (m_tooLarge || static_cast<std::int64_t>(byteCount) <= m_limit) return;
  // The rest is not read: the association ends here, and the receive that is
  // under way fails on its next read.
  m_tooLarge = true;
  abortAssociation();
}

OFCondition DicomReceiverScp::Find(T_DIMSE_C_FindRQ& request, T_ASC_PresentationContextID context) {
  // The identifier's bytes go to the spool file as an instance's do (bounded,
  // unparsed; the store request only carries the file's meta group) and are walked
  // before DCMTK reads them: DCMTK's own reading in memory would recurse once per
  // nested sequence and allocate what a length says.
  T_DIMSE_C_StoreRQ carrier{};
  // A query has no instance UID of its own, so a fresh one is generated to fill the store request.
  carrier.MessageID = request.MessageID;
  OFStandard::strlcpy(carrier.AffectedSOPClassUID, request.AffectedSOPClassUID, sizeof carrier.AffectedSOPClassUID);
  dcmGenerateUniqueIdentifier(carrier.AffectedSOPInstanceUID);
  carrier.DataSetType = request.DataSetType;
  m_tooLarge = false;
  QFile::remove(m_spool);
  const OFCondition received = receiveSTORERequest(carrier, context, OFString(QFile::encodeName(m_spool).constData()));
  std::unique_ptr<DcmFileFormat> file;
  if (received.good() && !m_tooLarge) {
    QFile spooled(m_spool);
    // The 4096 bytes leave room for the preamble and meta group that precede the identifier in the
    // file. The scan must come before loadFile, as it bounds nesting and lengths for DCMTK's
    // parser.
    if (spooled.open(QIODevice::ReadOnly) && spooled.size() <= m_limit + 4096 &&
        DicomScan::File(spooled.read(m_limit + 4096)).isEmpty()) {
      file = std::make_unique<DcmFileFormat>();
      if (file->loadFile(OFFilename(QFile::encodeName(m_spool).constData())).bad()) file.reset();
    }
  }
  QFile::remove(m_spool);
  // After a failed or aborted receive the error is returned and no response is sent. The flag is
  // tested as well, so an oversized message fails even if the receive itself reported success.
  if (received.bad() || m_tooLarge) return received.bad() ? received : OFCondition(DIMSE_RECEIVEFAILED);
  if (!file) return sendFINDResponse(context, request.MessageID, request.AffectedSOPClassUID, nullptr,
                                     STATUS_FIND_Error_DataSetDoesNotMatchSOPClass);
  DcmDataset* keys = file->getDataset();
  const QString caller = QString::fromLatin1(getPeerAETitle().c_str()).trimmed();
  const std::optional<WorklistQuery> query = WorklistQuery::Read(*keys);
  if (!query) return sendFINDResponse(context, request.MessageID, request.AffectedSOPClassUID, nullptr,
                                      STATUS_FIND_Error_DataSetDoesNotMatchSOPClass);
  // Blocks the receiving thread until the owner has answered; DicomReceiver gives up after 60 s or
  // on a stop, which becomes the failure status below.
  const std::optional<DicomListener::Answers> answers = m_receiver.Find(*query, caller);
  if (!answers) return sendFINDResponse(context, request.MessageID, request.AffectedSOPClassUID, nullptr,
                                        STATUS_FIND_Failed_UnableToProcess);
  for (const std::shared_ptr<DcmDataset>& answer : *answers) {
    // A good result means that a cancel request has arrived. It is looked for before each answer,
    // so three answers without a cancel give three pending responses and one success, and an empty
    // list gives the success alone.
    if (checkForCANCEL(context, request.MessageID).good())
      return sendFINDResponse(context, request.MessageID, request.AffectedSOPClassUID, nullptr,
                              STATUS_FIND_Cancel_MatchingTerminatedDueToCancelRequest);
    const OFCondition sent = sendFINDResponse(context, request.MessageID, request.AffectedSOPClassUID, answer.get(),
                                              STATUS_FIND_Pending_MatchesAreContinuing);
    if (sent.bad()) return sent;
  }
  return sendFINDResponse(context, request.MessageID, request.AffectedSOPClassUID, nullptr, STATUS_FIND_Success);
}

OFCondition DicomReceiverScp::handleIncomingCommand(T_DIMSE_Message* message,
                                                   const DcmPresentationContextInfo& context) {
  // Both the command and the negotiated service must match. Other commands than a store, such as
  // the verification echo, go to DCMTK's own handler.
  if (message->CommandField == DIMSE_C_FIND_RQ &&
      context.abstractSyntax == OFString(UID_FINDModalityWorklistInformationModel))
    return Find(message->msg.CFindRQ, context.presentationContextID);
  if (message->CommandField != DIMSE_C_STORE_RQ) return DcmSCP::handleIncomingCommand(message, context);
  T_DIMSE_C_StoreRQ& request = message->msg.CStoreRQ;
  m_tooLarge = false;
  QFile::remove(m_spool);
  const OFCondition received =
      receiveSTORERequest(request, context.presentationContextID, OFString(QFile::encodeName(m_spool).constData()));
  QByteArray bytes;
  {
    // The inner block closes the file before it is removed, since some platforms refuse to delete
    // an open one.
    QFile file(m_spool);
    if (received.good() && !m_tooLarge && file.open(QIODevice::ReadOnly) && file.size() <= m_limit + 4096)
      bytes = file.read(m_limit + 4096);  // the instance and the meta group written before it
  }
  QFile::remove(m_spool);
  if (received.bad() || m_tooLarge) return received.bad() ? received : OFCondition(DIMSE_RECEIVEFAILED);
  // No bytes means the spool file could not be read or was too long; the sender is then told of
  // the failure without the listener being asked.
  const Uint16 status = bytes.isEmpty()
                            ? kRefused
                            : m_receiver.Offer(bytes, QString::fromLatin1(getPeerAETitle().c_str()).trimmed());
  return sendSTOREResponse(context.presentationContextID, request, status);
}
