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
  if (m_worklist) config.addPresentationContext(UID_FINDModalityWorklistInformationModel, syntaxes);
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

namespace {

// Runs work on the receiver's (the owner's) thread and waits for its answer, 60 s
// at most and not beyond a stop; nullopt without an answer.
template <class T>
std::optional<T> OnOwner(QObject* receiver, const std::atomic<bool>& stop, std::function<T()> work) {
  auto answer = std::make_shared<std::promise<T>>();
  std::future<T> future = answer->get_future();
  // Queued to the owner's thread; dropped when the receiver is gone by then.
  QMetaObject::invokeMethod(receiver, [answer, work = std::move(work)] { answer->set_value(work()); },
                            Qt::QueuedConnection);
  for (int waited = 0; waited < 600; ++waited) {
    if (future.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready) return future.get();
    if (stop) break;
  }
  return std::nullopt;
}

}  // namespace

unsigned short DicomReceiver::Offer(const QByteArray& bytes, const QString& caller) {
  auto instance = std::make_shared<OpvReader::Result>(OpvReader::ReadBytes(bytes));
  const std::optional<QString> why =
      OnOwner<QString>(this, m_stop, [this, instance, caller] { return m_taker(*instance, caller); });
  return why && why->isEmpty() ? 0x0000 : kRefused;
}

std::optional<DicomReceiver::Answers> DicomReceiver::Find(const WorklistQuery& query, const QString& caller) {
  if (!m_worklist) return std::nullopt;
  std::optional<std::optional<Answers>> answers = OnOwner<std::optional<Answers>>(
      this, m_stop, [this, query, caller] { return m_worklist(query, caller); });
  return answers ? *answers : std::nullopt;
}

void DicomReceiver::Refused(const QString& caller, const QString& address) {
  // Queued to the owner's thread; dropped when the receiver is gone by then.
  QMetaObject::invokeMethod(
      this, [this, caller, address] {
        if (m_refusal) m_refusal(caller, address);
      },
      Qt::QueuedConnection);
}
