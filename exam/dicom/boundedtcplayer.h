#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmnet/dcmlayer.h>

#include <cstdint>
#include <functional>
#include <memory>

// DCMTK's plain TCP transport, without the Nagle delay, and with a budget on
// what is read: a read beyond the bytes allowed fails, so a peer that sends more
// than one message may hold ends the association there instead of filling the
// disk or the memory. The budget is set before each message; Exhausted tells a
// failure it caused from others. A wait for the peer's data (DCMTK's
// non-blocking mode) goes in short slices, calling the waiting hook between
// them, within the same timeout.
class BoundedTcpLayer : public DcmTransportLayer {
 public:
  BoundedTcpLayer();
  DcmTransportConnection* createConnection(DcmNativeSocketType openSocket, OFBool useSecureLayer) override;

  void Allow(std::int64_t bytes) { m_state->budget = bytes; }
  bool Exhausted() const { return m_state->budget < 0; }
  // Called about every kSliceMs while a read waits; empty: the wait is one.
  void SetWaiting(std::function<void()> waiting) { m_state->waiting = std::move(waiting); }

  static constexpr int kSliceMs = 50;

  // Shared with the connections, which the association owns and may outlive the layer.
  struct State {
    std::int64_t budget = 0;
    std::function<void()> waiting;
  };

 private:
  std::shared_ptr<State> m_state;
};
