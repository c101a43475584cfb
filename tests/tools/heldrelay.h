#pragma once

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <utility>
#include <vector>

// A way to a PACS that can hold what passes: made held, every connection waits
// there until Release, as behind a slow network, and then goes through whole;
// made passing, it passes until Hold, from when the PACS's answers wait in the
// relay until Release. Its sockets run on the events of the thread that made it.
class HeldRelay {
 public:
  enum class Start { kHeld, kPassing };
  explicit HeldRelay(int pacsPort, Start start = Start::kHeld);

  int Port() const { return m_server.serverPort(); }
  // Connections that arrived, held or passed on.
  int Arrived() const { return static_cast<int>(m_arrived.size()); }
  // Bytes the PACS sent that wait in the relay.
  qint64 Waiting() const;
  void Hold() { m_released = false; }
  void Release();

 private:
  void Pass(QTcpSocket* sender);

  int m_pacsPort;
  QTcpServer m_server;
  std::vector<QTcpSocket*> m_arrived;  // children of the server
  std::vector<std::pair<QPointer<QTcpSocket>, QPointer<QTcpSocket>>> m_passed;  // sender, PACS
  bool m_released;
};
