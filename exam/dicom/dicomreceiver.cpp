#include "exam/dicom/dicomreceiver.h"

#include "exam/dicom/dicomitems.h"
#include "exam/dicom/dicomreceiverscp.h"
#include "exam/dicom/dicomscan.h"
#include "exam/dicom/opvwriter.h"

#include <QMetaObject>

#include <chrono>
#include <future>

DicomReceiver::DicomReceiver(Taker taker, QObject* parent) : QObject(parent), m_taker(std::move(taker)) {}

DicomReceiver::~DicomReceiver() { Stop(); }

bool DicomReceiver::Start(int port, const QString& aeTitle, const QStringList& callers, QString& error) {
  Stop();
  if (port < 1 || port > 65535) {
    error = QStringLiteral("port %1").arg(port);
    return false;
  }
  m_stop = false;
  DicomItems::QuietLog();
  m_spool = std::make_unique<QTemporaryDir>();
  if (!m_spool->isValid()) {
    error = m_spool->errorString();
    m_spool.reset();
    return false;
  }
  m_scp = std::make_unique<DicomReceiverScp>(*this, aeTitle, callers, m_spool->filePath(QStringLiteral("instance.dcm")),
                                             DicomScan::Limits{}.instance);
  DcmSCPConfig& config = m_scp->getConfig();
  config.setPort(static_cast<Uint16>(port));
  config.setAETitle(aeTitle.toLatin1().constData());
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
  const OFCondition opened = m_scp->openListenPort();
  if (opened.bad()) {
    error = QString::fromLatin1(opened.text());
    m_scp.reset();
    return false;
  }
  m_thread = std::thread([this] { m_scp->acceptAssociations(); });
  return true;
}

void DicomReceiver::Stop() {
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
  m_scp.reset();
  m_spool.reset();
}

unsigned short DicomReceiver::Offer(const QByteArray& bytes, const QString& caller) {
  auto answer = std::make_shared<std::promise<QString>>();
  std::future<QString> future = answer->get_future();
  auto instance = std::make_shared<OpvReader::Result>(OpvReader::ReadBytes(bytes));
  // Queued to the owner's thread; dropped when the receiver is gone by then.
  QMetaObject::invokeMethod(
      this, [this, answer, instance, caller] { answer->set_value(m_taker(*instance, caller)); },
      Qt::QueuedConnection);
  for (int waited = 0; waited < 600; ++waited) {  // 60 s at most
    if (future.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready)
      return future.get().isEmpty() ? 0x0000 : kRefused;
    if (m_stop) break;
  }
  return kRefused;
}

void DicomReceiver::Refused(const QString& caller, const QString& address) {
  // Queued to the owner's thread; dropped when the receiver is gone by then.
  QMetaObject::invokeMethod(
      this, [this, caller, address] {
        if (m_refusal) m_refusal(caller, address);
      },
      Qt::QueuedConnection);
}
