/*
 * Arm and Disarm bracket a blocking call while one thread sleeps towards its deadline; the mutex
 * guards the state they share.
 */
#include "platform/database/pgwatchdog.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

PgWatchdog::~PgWatchdog() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void PgWatchdog::Arm(int socket, std::chrono::milliseconds bound) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    m_socket = socket;
    m_deadline = std::chrono::steady_clock::now() + bound;
    m_armed = socket >= 0;
    m_fired = false;
    // With a bound of 15 seconds, arming at 0 and again at 2 wakes nobody: the thread wakes at 15,
    // sees the deadline is now 17 and sleeps on.
    wake = m_armed && (!m_watching || m_deadline < m_watchedUntil);
  }
  if (wake) m_changed.notify_all();
}

bool PgWatchdog::Disarm() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_armed = false;
  const bool fired = m_fired;
  m_fired = false;
  return fired;
}

void PgWatchdog::Run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_stop) {
    if (!m_armed) {
      m_watching = false;
      m_changed.wait(lock);
      continue;
    }
    // Woken at a deadline passed by an exchange that has ended, it sleeps on to the current one.
    m_watching = true;
    m_watchedUntil = m_deadline;
    m_changed.wait_until(lock, m_watchedUntil);
    // The lock is held through the shutdown, so once Disarm has returned, the socket it ended
    // can't be shut down late.
    if (m_armed && std::chrono::steady_clock::now() >= m_deadline) {
#ifdef _WIN32
      shutdown(static_cast<SOCKET>(m_socket), SD_BOTH);
#else
      shutdown(m_socket, SHUT_RDWR);
#endif
      m_armed = false;
      m_fired = true;
    }
  }
}
