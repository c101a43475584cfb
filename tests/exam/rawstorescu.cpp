/*
 * Sends one C-STORE to a peer on this machine and gives back the response's status, or the text of
 * the condition that stopped it. StoreCommand puts the command set together from small element
 * encoders, and Write sends first that and then the data set in pieces the peer takes. One
 * condition, c, runs through all the network steps: once it is bad the later ones are skipped and
 * control falls through to the cleanup.
 */
#include "tests/exam/rawstorescu.h"

#include "tests/exam/hostiledicom.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmnet/assoc.h>
#include <dcmtk/dcmnet/dimse.h>

#include <QStringBuilder>

#include <algorithm>

namespace {

using HostileDicom::Le16;
using HostileDicom::Le32;

void Element(QByteArray& b, unsigned element, const QByteArray& value) {
  Le16(b, 0x0000);
  Le16(b, element);
  Le32(b, std::uint32_t(value.size()));
  b.append(value);
}
QByteArray Us(unsigned v) {
  QByteArray b;
  Le16(b, v);
  return b;
}
// DICOM values have even length, so an odd UID gets one trailing NUL: 17 characters go out as 18
// bytes, and the element's length says 18.
QByteArray Ui(QByteArray uid) {
  if (uid.size() % 2) uid.append('\0');
  return uid;
}

// C-STORE-RQ: affected SOP class and instance, message ID 1, medium priority,
// a data set follows.
QByteArray StoreCommand(const QByteArray& sopClass, const QByteArray& sopInstance) {
  QByteArray body;
  Element(body, 0x0002, Ui(sopClass));
  Element(body, 0x0100, Us(0x0001));
  Element(body, 0x0110, Us(1));
  Element(body, 0x0700, Us(0));
  Element(body, 0x0800, Us(0x0000));
  Element(body, 0x1000, Ui(sopInstance));
  // The group length counts the bytes after its own element, so the body must be complete before
  // it is measured.
  QByteArray length;
  Le32(length, std::uint32_t(body.size()));
  QByteArray command;
  Element(command, 0x0000, length);
  return command + body;
}

// With room for 16372 bytes, 40000 go out as 16372, 16372 and 7256, and just the last piece
// carries the last-fragment flag. The loop tests at its end so that empty input still sends one
// empty, final PDV.
bool Write(T_ASC_Association* assoc, unsigned char context, DUL_DATAPDV type, const QByteArray& bytes) {
  const qsizetype room = qsizetype(assoc->sendPDVLength);
  qsizetype at = 0;
  do {
    const qsizetype n = std::min(room, bytes.size() - at);
    DUL_PDV pdv{static_cast<unsigned long>(n), context, type, at + n == bytes.size() ? OFTrue : OFFalse,
                const_cast<char*>(bytes.constData() + at)};
    DUL_PDVLIST list{};
    list.count = 1;
    list.pdv = &pdv;
    if (DUL_WritePDVs(&assoc->DULassociation, &list).bad()) return false;
    at += n;
  } while (at < bytes.size());
  return true;
}

}  // namespace

RawStoreResult RawStore(int port, const QString& calling, const QString& called, const QByteArray& sopClass,
                        const QByteArray& sopInstance, const QByteArray& dataset) {
  RawStoreResult out;
  T_ASC_Network* net = nullptr;
  T_ASC_Parameters* params = nullptr;
  T_ASC_Association* assoc = nullptr;
  OFCondition c = ASC_initializeNetwork(NET_REQUESTOR, 0, 30, &net);
  if (c.good()) c = ASC_createAssociationParameters(&params, ASC_DEFAULTMAXPDU);
  if (c.good()) {
    ASC_setAPTitles(params, calling.toLatin1().constData(), called.toLatin1().constData(), nullptr);
    const QByteArray peer = "127.0.0.1:" % QByteArray::number(port);
    ASC_setPresentationAddresses(params, "localhost", peer.constData());
    const char* syntaxes[] = {UID_LittleEndianExplicitTransferSyntax};
    c = ASC_addPresentationContext(params, 1, sopClass.constData(), syntaxes, 1);
  }
  if (c.good()) c = ASC_requestAssociation(net, params, &assoc);
  // A peer can accept the association and still refuse the presentation context.
  if (c.good() && ASC_countAcceptedPresentationContexts(params) != 1) c = EC_IllegalCall;
  T_ASC_PresentationContextID context = 0;
  if (c.good()) context = ASC_findAcceptedPresentationContextID(assoc, sopClass.constData());
  if (c.good() && (!Write(assoc, context, DUL_COMMANDPDV, StoreCommand(sopClass, sopInstance)) ||
                   !Write(assoc, context, DUL_DATASETPDV, dataset)))
    c = DIMSE_SENDFAILED;
  if (c.good()) {
    T_DIMSE_Message response{};
    DcmDataset* detail = nullptr;
    c = DIMSE_receiveCommand(assoc, DIMSE_BLOCKING, 0, &context, &response, &detail);
    delete detail;
    if (c.good()) out.status = response.msg.CStoreRSP.DimseStatus;
  }
  if (c.bad()) out.error = QString::fromLatin1(c.text());
  if (assoc) {
    if (c.good())
      ASC_releaseAssociation(assoc);
    else
      ASC_abortAssociation(assoc);
    // The association owns its parameters and frees them too, so they are destroyed separately
    // only when no association was made.
    ASC_destroyAssociation(&assoc);
  } else if (params) {
    ASC_destroyAssociationParameters(&params);
  }
  if (net) ASC_dropNetwork(&net);
  return out;
}
