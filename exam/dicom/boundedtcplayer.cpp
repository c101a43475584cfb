#include "exam/dicom/boundedtcplayer.h"

#include <dcmtk/dcmnet/dcmtrans.h>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

#include <algorithm>
#include <cerrno>

namespace {

// Counts what it reads against the budget; once spent, every read fails.
class BoundedConnection final : public DcmTCPConnection {
 public:
  BoundedConnection(DcmNativeSocketType socket, std::shared_ptr<std::int64_t> budget)
      : DcmTCPConnection(socket), m_budget(std::move(budget)) {}

  ssize_t read(void* buf, size_t nbyte) override {
    if (*m_budget <= 0) {
      *m_budget = -1;
      errno = EMSGSIZE;
      return -1;
    }
    const ssize_t got =
        DcmTCPConnection::read(buf, std::min(nbyte, static_cast<size_t>(*m_budget)));
    if (got > 0) *m_budget -= got;
    return got;
  }

 private:
  std::shared_ptr<std::int64_t> m_budget;
};

}  // namespace

BoundedTcpLayer::BoundedTcpLayer() : m_budget(std::make_shared<std::int64_t>(0)) {}

DcmTransportConnection* BoundedTcpLayer::createConnection(DcmNativeSocketType openSocket, OFBool) {
  // A message's last small segment goes at once, not after the peer's delayed
  // acknowledgement of the one before (40 ms a message otherwise).
  const int one = 1;
  setsockopt(openSocket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
  return new BoundedConnection(openSocket, m_budget);
}
