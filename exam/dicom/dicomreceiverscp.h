#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmnet/scp.h>

#include <QString>
#include <QStringList>

#include <cstdint>

class DicomReceiver;

// The receiver's service class provider: verification, OPV storage and, with a
// worklist, Modality Worklist queries; the
// called AE title its own and calling AE titles from a list, and every stored
// instance offered to the receiver. An instance's bytes go to a file as they
// come, unparsed, and are offered as bytes; an association whose instance grows
// beyond the limit is aborted, so nothing from the network is held unbounded.
class DicomReceiverScp : public DcmSCP {
 public:
  DicomReceiverScp(DicomReceiver& receiver, const QString& aeTitle, const QStringList& callers,
                   const QString& spoolFile, std::int64_t limit);

 protected:
  OFCondition handleIncomingCommand(T_DIMSE_Message* message, const DcmPresentationContextInfo& context) override;
  OFBool checkCallingAETitleAccepted(const OFString& callingAE) override;
  OFBool checkCalledAETitleAccepted(const OFString& calledAE) override;
  void notifyRECEIVEProgress(unsigned long byteCount) override;
  OFBool stopAfterConnectionTimeout() override;
  OFBool stopAfterCurrentAssociation() override;

 private:
  // A Modality Worklist query: each answer as a pending response, then success.
  OFCondition Find(T_DIMSE_C_FindRQ& request, T_ASC_PresentationContextID context);

  DicomReceiver& m_receiver;
  QString m_aeTitle;
  QStringList m_callers;
  QString m_spool;
  std::int64_t m_limit;
  bool m_tooLarge = false;
};
