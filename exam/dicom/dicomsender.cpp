/*
 * Sends DICOM instances to one peer over a single association: negotiate, prove the link with a
 * C-ECHO, then one C-STORE per instance and a release. A failure before the first C-STORE marks
 * every instance as failed; after that each instance succeeds or fails on its own, until the
 * connection is lost. The patient variant builds the instances from the session, lets the caller
 * add more and then takes the same path, without progress calls.
 */
#include "exam/dicom/dicomsender.h"

#include "exam/dicom/dicomitems.h"
#include "exam/dicom/opvwriter.h"
#include "platform/system/uitext.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>
#include <dcmtk/dcmnet/scu.h>

namespace {

QString Reason(const OFCondition& c) { return QString::fromLatin1(c.text()); }

// The peer acknowledged the instance: success, or a warning (stored, maybe coerced).
bool Acknowledged(Uint16 status) { return status == 0x0000 || (status & 0xF000) == 0xB000; }

}  // namespace

DicomSendResult SendDicomInstances(const std::vector<PatientInstances::Instance>& instances, const DicomPeer& peer,
                                   const QString& calling, const DicomSendProgress& progress) {
  DicomSendResult out;
  const int total = static_cast<int>(instances.size());
  // Used only before the first C-STORE, so out.sent is still 0 and each instance gets one failure
  // line with the shared reason.
  auto failAll = [&](const QString& reason) {
    for (const auto& instance : instances) out.failures << QStringLiteral("%1: %2").arg(instance.name, reason);
    out.error = UI_TR("Lumetra", "Ingenting ble sendt til %1: %2").arg(peer.Text(), reason);
    return out;
  };
  DicomItems::QuietLog();
  DcmSCU scu;
  scu.setAETitle(calling.toLatin1().constData());
  scu.setPeerAETitle(peer.aeTitle.toLatin1().constData());
  scu.setPeerHostName(peer.host.toLatin1().constData());
  scu.setPeerPort(static_cast<Uint16>(peer.port));
  scu.setConnectionTimeout(10);
  scu.setACSETimeout(10);
  scu.setDIMSETimeout(30);
  // Non-blocking mode makes the 30-second DIMSE timeout count; in blocking mode a silent peer
  // could hold the call indefinitely.
  scu.setDIMSEBlockingMode(DIMSE_NONBLOCKING);
  OFList<OFString> syntaxes;
  syntaxes.push_back(UID_LittleEndianExplicitTransferSyntax);
  syntaxes.push_back(UID_LittleEndianImplicitTransferSyntax);
  scu.addPresentationContext(UID_VerificationSOPClass, syntaxes);
  scu.addPresentationContext(OpvWriter::kSopClass, syntaxes);
  scu.addPresentationContext(UID_EncapsulatedPDFStorage, syntaxes);
  OFCondition c = scu.initNetwork();
  if (c.good()) c = scu.negotiateAssociation();
  if (c.bad()) return failAll(Reason(c));
  // A context ID of 0 means that the peer did not accept the class; that is turned into an error
  // and ends the send.
  const T_ASC_PresentationContextID echo = scu.findPresentationContextID(UID_VerificationSOPClass, "");
  c = echo ? scu.sendECHORequest(echo) : OFCondition(EC_IllegalCall);
  if (c.bad()) {
    scu.abortAssociation();
    return failAll(UI_TR("Lumetra", "C-ECHO ble ikke besvart (%1)").arg(Reason(c)));
  }
  for (int i = 0; i < total; ++i) {
    const auto& instance = instances[static_cast<std::size_t>(i)];
    DcmDataset* ds = instance.file->getDataset();
    OFString sopClass;
    ds->findAndGetOFString(DCM_SOPClassUID, sopClass);
    // Works on the caller's dataset, not a copy, since the const vector only holds a pointer to
    // the file.
    ds->chooseRepresentation(EXS_LittleEndianExplicit, nullptr);
    ds->updateOriginalXfer();
    const T_ASC_PresentationContextID context = scu.findPresentationContextID(sopClass, "");
    Uint16 status = 0;
    if (!context) {
      out.failures << UI_TR("Lumetra", "%1: mottakeren tar ikke imot denne typen").arg(instance.name);
    } else if ((c = scu.sendSTORERequest(context, OFFilename(), ds, status)).bad()) {
      out.failures << QStringLiteral("%1: %2").arg(instance.name, Reason(c));
      // With the connection gone, instances i + 1 onward get the same reason here and the loop
      // ends without a progress call; while it holds, the next instance is still tried.
      if (!scu.isConnected()) {
        for (int k = i + 1; k < total; ++k)
          out.failures << QStringLiteral("%1: %2").arg(instances[static_cast<std::size_t>(k)].name, Reason(c));
        break;
      }
    } else if (!Acknowledged(status)) {
      out.failures << UI_TR("Lumetra", "%1: mottakeren svarte med status 0x%2")
                          .arg(instance.name)
                          .arg(status, 4, 16, QChar(u'0'));
    } else {
      ++out.sent;
    }
    if (progress) progress(i + 1, total);
  }
  if (scu.isConnected()) scu.releaseAssociation();
  // An empty list passes here with 0 == 0, provided the echo was answered.
  out.ok = out.sent == total;
  if (!out.ok)
    out.error = UI_TR("Lumetra", "%1 av %2 instanser ble ikke mottatt av %3.")
                    .arg(total - out.sent)
                    .arg(total)
                    .arg(peer.Text());
  return out;
}

DicomSendResult SendPatientDicom(OraSession& session, std::int32_t patientNumber, const DicomPeer& peer,
                                 const QString& calling, const DicomSettings& settings,
                                 const std::function<void(PatientInstances&)>& addMore) {
  PatientInstances built = PatientInstances::Build(session, patientNumber, settings);
  if (!built.ok) {
    DicomSendResult out;
    out.error = built.error;
    return out;
  }
  if (addMore) addMore(built);
  return SendDicomInstances(built.instances, peer, calling);
}
