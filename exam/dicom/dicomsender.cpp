/*
 * Sends DICOM instances to a peer and accounts for each one. SendPatientDicom builds a patient's
 * instances and passes them to SendDicomInstances, which opens an association through Associate,
 * checks with an echo that the peer answers, and then stores them one by one. An instance ends
 * either in the sent count or as one failure line, so the two add up to the total and progress
 * reaches it. A broken association is replaced once per call, not once per instance.
 */
#include "exam/dicom/dicomsender.h"

#include "exam/dicom/dicomitems.h"
#include "exam/dicom/opvwriter.h"
#include "platform/system/uitext.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>
#include <dcmtk/dcmnet/scu.h>

#include <memory>

namespace {

QString Reason(const OFCondition& c) { return QString::fromLatin1(c.text()); }

// The peer acknowledged the instance: success, or a warning (stored, maybe coerced).
bool Acknowledged(Uint16 status) { return status == 0x0000 || (status & 0xF000) == 0xB000; }

// One association with the peer, proposing verification and the instances' classes.
std::unique_ptr<DcmSCU> Associate(const DicomPeer& peer, const QString& calling, int timeout, OFCondition& c) {
  // The object is returned even when connecting failed, so the caller has to check c before using
  // it.
  auto scu = std::make_unique<DcmSCU>();
  scu->setAETitle(calling.toLatin1().constData());
  scu->setPeerAETitle(peer.aeTitle.toLatin1().constData());
  scu->setPeerHostName(peer.host.toLatin1().constData());
  scu->setPeerPort(static_cast<Uint16>(peer.port));
  scu->setConnectionTimeout(timeout);
  scu->setACSETimeout(static_cast<Uint32>(timeout));
  scu->setDIMSETimeout(static_cast<Uint32>(timeout));
  // The DIMSE timeout takes effect only in non-blocking mode; otherwise a silent peer could hold
  // the send indefinitely.
  scu->setDIMSEBlockingMode(DIMSE_NONBLOCKING);
  OFList<OFString> syntaxes;
  syntaxes.push_back(UID_LittleEndianExplicitTransferSyntax);
  syntaxes.push_back(UID_LittleEndianImplicitTransferSyntax);
  scu->addPresentationContext(UID_VerificationSOPClass, syntaxes);
  scu->addPresentationContext(OpvWriter::kSopClass, syntaxes);
  scu->addPresentationContext(UID_EncapsulatedPDFStorage, syntaxes);
  // Discards an error logged earlier, so that AssociationReason reports only what this attempt
  // logged.
  DicomItems::TakeLastDcmtkError();
  c = scu->initNetwork();
  if (c.good()) c = scu->negotiateAssociation();
  return scu;
}

// Why an association failed: DCMTK's condition, with what it logged beside it
// (a rejection's result, source and reason).
QString AssociationReason(const OFCondition& c) {
  // With the condition "X", a log line "Association Rejected: Y" gives "X: Y", an unrelated line
  // "Z" gives "X (Z)", and an empty line or one that already contains "X" gives "X" alone.
  const QString reason = Reason(c);
  const QString logged = DicomItems::TakeLastDcmtkError();
  const QString rejected = QStringLiteral("Association Rejected:");
  if (logged.startsWith(rejected)) return reason + u':' + logged.mid(rejected.size());
  return logged.isEmpty() || logged.contains(reason) ? reason : reason + u" (" + logged + u')';
}

}  // namespace

DicomSendResult SendDicomInstances(const std::vector<PatientInstances::Instance>& instances, const DicomPeer& peer,
                                   const QString& calling, const DicomSendOptions& options) {
  // An empty list still connects and echoes, then ends as ok with nothing sent.
  DicomSendResult out;
  const int total = static_cast<int>(instances.size());
  int done = 0;
  auto fail = [&](const QString& line) {
    out.failures << line;
    if (options.outcome) options.outcome(line, false);
    if (options.progress) options.progress(++done, total);
  };
  // Gives the instances from this index on a failure line each, so outcome and progress are also
  // called for those never attempted.
  auto failRest = [&](int from, const QString& reason) {
    for (int k = from; k < total; ++k)
      fail(QStringLiteral("%1: %2").arg(instances[static_cast<std::size_t>(k)].name, reason));
  };
  DicomItems::QuietLog();
  OFCondition c;
  std::unique_ptr<DcmSCU> scu = Associate(peer, calling, options.timeout, c);
  if (c.bad()) {
    const QString reason = AssociationReason(c);
    failRest(0, reason);
    out.error = UI_TR("Lumetra", "Ingenting ble sendt til %1: %2").arg(peer.Text(), reason);
    return out;
  }
  // An id of 0 means the peer accepted no verification context; this is treated like an unanswered
  // echo and nothing is stored.
  const T_ASC_PresentationContextID echo = scu->findPresentationContextID(UID_VerificationSOPClass, "");
  c = echo ? scu->sendECHORequest(echo) : OFCondition(EC_IllegalCall);
  if (c.bad()) {
    scu->abortAssociation();
    const QString reason = UI_TR("Lumetra", "C-ECHO ble ikke besvart (%1)").arg(Reason(c));
    failRest(0, reason);
    out.error = UI_TR("Lumetra", "Ingenting ble sendt til %1: %2").arg(peer.Text(), reason);
    return out;
  }
  bool retried = false;
  for (int i = 0; i < total; ++i) {
    const auto& instance = instances[static_cast<std::size_t>(i)];
    DcmDataset* ds = instance.file->getDataset();
    OFString sopClass;
    ds->findAndGetOFString(DCM_SOPClassUID, sopClass);
    // Works on the instance's own data set, in place, even though the vector is const.
    ds->chooseRepresentation(EXS_LittleEndianExplicit, nullptr);
    ds->updateOriginalXfer();
    const T_ASC_PresentationContextID context = scu->findPresentationContextID(sopClass, "");
    // Only this instance fails; the association is still usable, so the loop goes on with the
    // next.
    if (!context) {
      fail(UI_TR("Lumetra", "%1: mottakeren tar ikke imot denne typen").arg(instance.name));
      continue;
    }
    Uint16 status = 0;
    // Two results come back: c says whether the exchange worked, status what the peer decided.
    // Only a bad c costs the association.
    c = scu->sendSTORERequest(context, OFFilename(), ds, status);
    if (c.bad()) {
      // A timeout or a broken association: this one is not used again.
      scu->abortAssociation();
      const QString reason = Reason(c);
      // A second break ends the run, whichever instance it hits. With five instances, a break at
      // index 1 that is retried successfully and another at index 3 leave three sent, index 3
      // failed with its reason and index 4 listed as not sent.
      if (retried) {
        fail(QStringLiteral("%1: %2").arg(instance.name, reason));
        failRest(i + 1, UI_TR("Lumetra", "ikke sendt: %1 svarte ikke (%2)").arg(peer.Text(), reason));
        break;
      }
      retried = true;
      OFCondition again;
      scu = Associate(peer, calling, options.timeout, again);
      if (again.bad()) {
        fail(QStringLiteral("%1: %2").arg(instance.name, reason));
        failRest(i + 1, UI_TR("Lumetra", "ikke sendt: %1 svarte ikke (%2)").arg(peer.Text(), AssociationReason(again)));
        break;
      }
      --i;  // the same instance once more, on the new association
      continue;
    }
    // Warnings count as received: 0xB007 masked with 0xF000 is 0xB000. A refusal such as 0xC001
    // does not, and is not retried.
    if (!Acknowledged(status)) {
      fail(UI_TR("Lumetra", "%1: mottakeren svarte med status 0x%2").arg(instance.name).arg(status, 4, 16, QChar(u'0')));
      continue;
    }
    ++out.sent;
    if (options.outcome) options.outcome(UI_TR("Lumetra", "%1: sendt").arg(instance.name), true);
    if (options.progress) options.progress(++done, total);
  }
  // After an abort no association is left to release, as when the loop was broken off.
  if (scu->isConnected()) scu->releaseAssociation();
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
                                 const DicomSendOptions& options,
                                 const std::function<void(PatientInstances&)>& addMore) {
  PatientInstances built = PatientInstances::Build(session, patientNumber, settings);
  // When building fails, the error is all the caller gets: there are no failure lines, and neither
  // outcome nor progress is called.
  if (!built.ok) {
    DicomSendResult out;
    out.error = built.error;
    return out;
  }
  // Runs between building and sending, so instances added here go over the same association and
  // count in the total.
  if (addMore) addMore(built);
  return SendDicomInstances(built.instances, peer, calling, options);
}
