#include "exam/dicom/boundedtcplayer.h"

#include <dcmtk/dcmnet/dcmtrans.h>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/select.h>
#include <sys/socket.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace {

// Whether the socket has data (or its end) within ms; -1 on a failure of the wait itself.
int Readable(DcmNativeSocketType socket, int ms) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(socket, &readable);
  timeval wait{ms / 1000, (ms % 1000) * 1000};
  const int found = select(static_cast<int>(socket) + 1, &readable, nullptr, nullptr, &wait);
  if (found < 0) return errno == EINTR ? 0 : -1;
  return found > 0 && FD_ISSET(socket, &readable) ? 1 : 0;
}

// Counts what it reads against the budget; once spent, every read fails.
class BoundedConnection final : public DcmTCPConnection {
 public:
  BoundedConnection(DcmNativeSocketType socket, std::shared_ptr<BoundedTcpLayer::State> state)
      : DcmTCPConnection(socket), m_state(std::move(state)) {}

  ssize_t read(void* buf, size_t nbyte) override {
    if (m_state->budget <= 0) {
      m_state->budget = -1;
      errno = EMSGSIZE;
      return -1;
    }
    const ssize_t got = DcmTCPConnection::read(buf, std::min(nbyte, static_cast<size_t>(m_state->budget)));
    if (got > 0) m_state->budget -= got;
    return got;
  }

  // DCMTK asks this before each read in non-blocking mode, with the seconds left.
  OFBool networkDataAvailable(int timeout) override {
    if (!m_state->waiting) return DcmTCPConnection::networkDataAvailable(timeout);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(std::max(timeout, 0));
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      const int slice = static_cast<int>(std::clamp<long long>(left, 0, BoundedTcpLayer::kSliceMs));
      const int ready = Readable(getSocket(), slice);
      if (ready != 0) return ready > 0;
      if (left <= 0) return OFFalse;
      // A copy: the hook may replace itself.
      const std::function<void()> waiting = m_state->waiting;
      if (waiting) waiting();
    }
  }

 private:
  std::shared_ptr<BoundedTcpLayer::State> m_state;
};

}  // namespace

BoundedTcpLayer::BoundedTcpLayer() : m_state(std::make_shared<State>()) {}

DcmTransportConnection* BoundedTcpLayer::createConnection(DcmNativeSocketType openSocket, OFBool) {
  // A message's last small segment goes at once, not after the peer's delayed
  // acknowledgement of the one before (40 ms a message otherwise).
  const int one = 1;
  setsockopt(openSocket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
  return new BoundedConnection(openSocket, m_state);
}
