#include "platform/system/singleinstance.h"

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

QLocalServer* g_server = nullptr;
QPointer<QWidget> g_mainWindow;

void BringForward() {
  if (g_mainWindow) {
    if (g_mainWindow->isMinimized()) g_mainWindow->showMaximized();
    g_mainWindow->raise();
    g_mainWindow->activateWindow();
  }
  // The last active pop-up: a modal dialog or message box in front of the window.
  if (QWidget* popup = QApplication::activeModalWidget()) {
    popup->raise();
    popup->activateWindow();
  }
}

}  // namespace

QString SingleInstance::ServerName(const QString& windowClass) {
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
  return windowClass + u'-' + user;
}

bool SingleInstance::ActivateRunningInstance(const QString& windowClass) {
  QLocalSocket socket;
  socket.connectToServer(ServerName(windowClass));
  if (!socket.waitForConnected(500)) return false;
  socket.write("activate\n");
  socket.waitForBytesWritten(500);
  socket.waitForReadyRead(1000);  // the running copy confirms
  socket.disconnectFromServer();
  return true;
}

bool SingleInstance::RegisterWindowClass(const QString& windowClass) {
  if (g_server) return true;
  auto* server = new QLocalServer(qApp);
  server->setSocketOptions(QLocalServer::UserAccessOption);
  const QString name = ServerName(windowClass);
  if (!server->listen(name)) {
    // A name left behind by a copy that crashed: nobody answers on it any more.
    QLocalServer::removeServer(name);
    if (!server->listen(name)) {
      delete server;
      return false;
    }
  }
  QObject::connect(server, &QLocalServer::newConnection, server, [server] {
    while (QLocalSocket* peer = server->nextPendingConnection()) {
      QObject::connect(peer, &QLocalSocket::readyRead, peer, [peer] {
        if (peer->readAll().startsWith("activate")) {
          BringForward();
          peer->write("ok\n");
          peer->flush();
        }
      });
      QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    }
  });
  g_server = server;
  return true;
}

void SingleInstance::UnregisterWindowClass() {
  delete g_server;
  g_server = nullptr;
}

bool SingleInstance::IsRegistered() { return g_server != nullptr; }

void SingleInstance::SetMainWindow(QWidget* window) { g_mainWindow = window; }
