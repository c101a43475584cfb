#include "exam/dicom/dicomreceiverscp.h"

#include "exam/dicom/dicomreceiver.h"

DicomReceiverScp::DicomReceiverScp(DicomReceiver& receiver, const QStringList& callers)
    : m_receiver(receiver), m_callers(callers) {}

OFBool DicomReceiverScp::checkCallingAETitleAccepted(const OFString& callingAE) {
  const QString caller = QString::fromLatin1(callingAE.c_str()).trimmed();
  if (m_callers.contains(caller)) return OFTrue;
  m_receiver.Refused(caller, QString::fromLatin1(getPeerIP().c_str()));
  return OFFalse;
}

OFBool DicomReceiverScp::stopAfterConnectionTimeout() { return m_receiver.Stopping(); }
OFBool DicomReceiverScp::stopAfterCurrentAssociation() { return m_receiver.Stopping(); }

OFCondition DicomReceiverScp::handleIncomingCommand(T_DIMSE_Message* message,
                                                   const DcmPresentationContextInfo& context) {
  if (message->CommandField != DIMSE_C_STORE_RQ) return DcmSCP::handleIncomingCommand(message, context);
  T_DIMSE_C_StoreRQ& request = message->msg.CStoreRQ;
  DcmDataset* dataset = nullptr;
  const OFCondition received = receiveSTORERequest(request, context.presentationContextID, dataset);
  if (received.bad()) {
    delete dataset;
    return received;
  }
  const Uint16 status =
      dataset ? m_receiver.Offer(*dataset, QString::fromLatin1(getPeerAETitle().c_str()).trimmed())
              : DicomReceiver::kRefused;
  delete dataset;
  return sendSTOREResponse(context.presentationContextID, request, status);
}
