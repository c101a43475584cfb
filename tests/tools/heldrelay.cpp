/*
 * Accepts connections on a free localhost port and joins each to a PACS port, with m_released as
 * the switch. While it is set, a new connection goes to Pass at once and answers flow back; while
 * it is clear, new connections wait in m_arrived and answers stay in the PACS socket's buffer
 * until Release. What an already passed sender writes goes on to the PACS in both states.
 */
#include "tests/tools/heldrelay.h"

#include <algorithm>

HeldRelay::HeldRelay(int pacsPort, Start start) : m_pacsPort(pacsPort), m_released(start == Start::kPassing) {
  m_server.listen(QHostAddress::LocalHost);
  QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
    while (QTcpSocket* sender = m_server.nextPendingConnection()) {
      m_arrived.push_back(sender);
      if (m_released) Pass(sender);
    }
  });
}

qint64 HeldRelay::Waiting() const {
  qint64 bytes = 0;
  for (const auto& [sender, pacs] : m_passed)
    if (pacs) bytes += pacs->bytesAvailable();
  return bytes;
}

void HeldRelay::Release() {
  m_released = true;
  for (QTcpSocket* sender : m_arrived) {
    const bool passed =
        std::any_of(m_passed.begin(), m_passed.end(), [sender](const auto& link) { return link.first == sender; });
    if (!passed) Pass(sender);
  }
  // Qt does not repeat readyRead for bytes already buffered, so held answers must be pushed on
  // here.
  for (const auto& [sender, pacs] : m_passed)
    if (sender && pacs && pacs->bytesAvailable() > 0) sender->write(pacs->readAll());
}

void HeldRelay::Pass(QTcpSocket* sender) {
  auto* pacs = new QTcpSocket(sender);
  m_passed.emplace_back(sender, pacs);
  QObject::connect(pacs, &QTcpSocket::connected, [sender, pacs] { pacs->write(sender->readAll()); });
  QObject::connect(sender, &QTcpSocket::readyRead, [sender, pacs] {
    if (pacs->state() == QAbstractSocket::ConnectedState) pacs->write(sender->readAll());
  });
  QObject::connect(pacs, &QTcpSocket::readyRead, [this, sender, pacs] {
    if (m_released) sender->write(pacs->readAll());
  });
  QObject::connect(pacs, &QTcpSocket::disconnected, sender, &QTcpSocket::disconnectFromHost);
  QObject::connect(sender, &QTcpSocket::disconnected, pacs, &QTcpSocket::disconnectFromHost);
  pacs->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_pacsPort));
}
