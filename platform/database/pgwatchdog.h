#pragma once

#include <condition_variable>
#include <chrono>
#include <mutex>
#include <thread>

// Bounds how long one exchange with the server may block: armed with the
// connection's socket before a statement, disarmed after it. When the bound
// passes first (a link that stopped forwarding, a server that stopped
// answering), it shuts the socket down, so the blocked call returns with the
// connection lost instead of waiting on. One thread, started on first use.
class PgWatchdog {
 public:
  PgWatchdog() = default;
  ~PgWatchdog();
  PgWatchdog(const PgWatchdog&) = delete;
  PgWatchdog& operator=(const PgWatchdog&) = delete;

  void Arm(int socket, std::chrono::milliseconds bound);
  // True when the bound passed before the work ended.
  bool Disarm();

 private:
  void Run();

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::thread m_thread;
  bool m_stop = false;
  bool m_armed = false;
  bool m_fired = false;
  int m_socket = -1;
  std::chrono::steady_clock::time_point m_deadline;
  // The thread sleeps until the deadline it last saw (watching), else until it
  // is woken: an exchange armed after another, with a later deadline, need not
  // wake it, which spares a switch of threads on every statement.
  bool m_watching = false;
  std::chrono::steady_clock::time_point m_watchedUntil;
};
