#include "exam/dicom/dicomreceiver.h"


#include <QMetaObject>

#include <chrono>
#include <future>

DicomReceiver::DicomReceiver(Taker taker, QObject* parent) : QObject(parent), m_taker(std::move(taker)) {}

// The thread uses this object, and destroying a std::thread that is still joinable ends the
// program, so it must be joined first.
DicomReceiver::~DicomReceiver() { Stop(); }

bool DicomReceiver::Start(int port, const QString& aeTitle, const QStringList& callers, QString& error) {
  return Listen(port, aeTitle, callers, static_cast<bool>(m_worklist), error);
}

void DicomReceiver::Stop() { StopListening(); }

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
      OnOwner<QString>(this, StopFlag(), [this, instance, caller] { return m_taker(*instance, caller); });
  return why && why->isEmpty() ? 0x0000 : kRefused;
}

std::optional<DicomReceiver::Answers> DicomReceiver::Find(const WorklistQuery& query, const QString& caller) {
  if (!m_worklist) return std::nullopt;
  std::optional<std::optional<Answers>> answers = OnOwner<std::optional<Answers>>(
      this, StopFlag(), [this, query, caller] { return m_worklist(query, caller); });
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
