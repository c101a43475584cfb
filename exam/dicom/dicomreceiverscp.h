#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmnet/scp.h>

#include <QStringList>

class DicomReceiver;

// The receiver's service class provider: verification and OPV storage, calling
// AE titles from a list, and every stored instance offered to the receiver.
class DicomReceiverScp : public DcmSCP {
 public:
  DicomReceiverScp(DicomReceiver& receiver, const QStringList& callers);

 protected:
  OFCondition handleIncomingCommand(T_DIMSE_Message* message, const DcmPresentationContextInfo& context) override;
  OFBool checkCallingAETitleAccepted(const OFString& callingAE) override;
  OFBool stopAfterConnectionTimeout() override;
  OFBool stopAfterCurrentAssociation() override;

 private:
  DicomReceiver& m_receiver;
  QStringList m_callers;
};
