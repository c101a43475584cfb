#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmnet/dcmlayer.h>

#include <cstdint>
#include <memory>

// DCMTK's plain TCP transport, without the Nagle delay, and with a budget on
// what is read: a read beyond the bytes allowed fails, so a peer that sends more
// than one message may hold ends the association there instead of filling the
// disk or the memory. The budget is set before each message; Exhausted tells a
// failure it caused from others.
class BoundedTcpLayer : public DcmTransportLayer {
 public:
  BoundedTcpLayer();
  DcmTransportConnection* createConnection(DcmNativeSocketType openSocket, OFBool useSecureLayer) override;

  void Allow(std::int64_t bytes) { *m_budget = bytes; }
  bool Exhausted() const { return *m_budget < 0; }

 private:
  // Shared with the connections, which the association owns and may outlive the layer.
  std::shared_ptr<std::int64_t> m_budget;
};
