#include "platform/system/singleinstance.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

#ifdef Q_OS_UNIX
// A folder only this user can enter: a real folder (no link), owned by the
// user, with no rights for group or others. Made so when it is missing.
bool IsPrivateFolder(const QString& path) {
  if (path.isEmpty()) return false;
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  if (lstat(name.constData(), &st) != 0) {
    if (errno != ENOENT || mkdir(name.constData(), 0700) != 0 || lstat(name.constData(), &st) != 0) return false;
  }
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

// Whether the process at the other end of the connection runs as this user.
bool PeerIsThisUser(const QLocalSocket& socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  const auto fd = static_cast<int>(socket.socketDescriptor());
  return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
         peer.uid == getuid();
}
#else
bool PeerIsThisUser(const QLocalSocket&) { return true; }  // a named pipe of the user's own session
#endif

}  // namespace

QString SingleInstance::ServerName(const QString& windowClass) {
#ifdef Q_OS_UNIX
  // The user's runtime folder, else a private folder of the user's own in the
  // temporary folder: never a place where another user could listen first.
  const QString uid = QString::number(getuid());
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  QString folder = IsPrivateFolder(runtime) ? runtime : QString();
  if (folder.isEmpty()) {
    const QString own = QDir::tempPath() + u"/lumetra-"_s + uid;
    if (IsPrivateFolder(own)) folder = own;
  }
  return folder.isEmpty() ? QString() : folder + u'/' + windowClass + u'-' + uid;
#else
  QString user = qEnvironmentVariable("USERNAME");
  return windowClass + u'-' + user;
#endif
}

bool SingleInstance::ActivateRunningInstance(const QString& windowClass) {
  const QString name = ServerName(windowClass);
  if (name.isEmpty()) return false;
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(500)) return false;
  // Only a copy of this user's own is asked, and only its answer counts.
  if (!PeerIsThisUser(socket)) return false;
  socket.write("activate\n");
  socket.waitForBytesWritten(500);
  QByteArray answer;
  while (!answer.contains('\n') && socket.waitForReadyRead(1000)) answer += socket.readAll();
  socket.disconnectFromServer();
  return answer.startsWith("ok\n");
}

bool SingleInstance::RegisterWindowClass(const QString& windowClass) {
  if (g_server) return true;
  const QString name = ServerName(windowClass);
  if (name.isEmpty()) return true;  // no private folder to answer from: this copy runs without
  auto* server = new QLocalServer(qApp);
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(name)) {
    // A name left behind by a copy that crashed, a stranger's socket or a plain
    // file: in the user's own folder, so it can go.
    QLocalServer::removeServer(name);
    if (!server->listen(name)) {
      delete server;
      return false;
    }
  }
  QObject::connect(server, &QLocalServer::newConnection, server, [server] {
    while (QLocalSocket* peer = server->nextPendingConnection()) {
      if (!PeerIsThisUser(*peer)) {
        peer->abort();
        peer->deleteLater();
        continue;
      }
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
