#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmnet/scp.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

class DicomListener;

// The receiver's service class provider: verification, OPV storage and, with a
// worklist, Modality Worklist queries; the
// called AE title its own and calling AE titles from a list, and every stored
// instance offered to the receiver. An instance's bytes go to a file as they
// come, unparsed, and are offered as bytes; an association whose instance grows
// beyond the limit is aborted, so nothing from the network is held unbounded.
class DicomReceiverScp : public DcmSCP {
 public:
  // Failure status of an instance nothing took.
  static constexpr unsigned short kRefused = 0xC001;

  DicomReceiverScp(DicomListener& host, const QString& aeTitle, const QStringList& callers, const QString& spoolFile,
                   std::int64_t limit);
  // Opens the port (all interfaces) for verification and OPV storage, and with
  // worklist for Modality Worklist queries; a stop is noticed within a second
  // between associations. The reason when it cannot.
  QString Listen(int port, bool worklist);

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

  DicomListener& m_receiver;
  QString m_aeTitle;
  QStringList m_callers;
  QString m_spool;
  std::int64_t m_limit;
  bool m_tooLarge = false;
};
