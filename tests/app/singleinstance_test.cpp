#include "platform/system/singleinstance.h"
#include "tests/app/shellfixture.h"
#include "tests/platform/ciskip.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

const QString kWindowClass = QString::fromLatin1(CLUMApp::kWindowClass);

// A listener that says "ok" to whoever connects, as a running copy would.
class Squatter {
 public:
  explicit Squatter(const QString& name) {
    QLocalServer::removeServer(name);
    m_server.setSocketOptions(QLocalServer::WorldAccessOption);
    m_listening = m_server.listen(name);
    QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] {
      while (QLocalSocket* peer = m_server.nextPendingConnection()) {
        QObject::connect(peer, &QLocalSocket::readyRead, peer, [peer] {
          peer->readAll();
          peer->write("ok\n");
          peer->flush();
        });
        QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      }
    });
  }
  bool Listening() const { return m_listening; }

 private:
  QLocalServer m_server;
  bool m_listening = false;
};

}  // namespace

class SingleInstanceStart : public ShellFixture {
 protected:
  // Starts as a user would: the login comes and the program runs.
  void ExpectANormalStart() {
    WriteProfile(ConnectId());
    ASSERT_TRUE(StartUp()) << "the start ended early, as if another copy ran";
    EXPECT_TRUE(SingleInstance::IsRegistered());
    EXPECT_TRUE(app->m_pSelectionDoc != nullptr);
  }
};

// The channel lives in the user's own runtime folder and is named by uid.
TEST_F(SingleInstanceStart, TheChannelIsInTheUsersOwnRuntimeFolder) {
  const QString name = SingleInstance::ServerName(kWindowClass);
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  ASSERT_FALSE(runtime.isEmpty());
  EXPECT_TRUE(name.startsWith(runtime + u'/')) << name.toStdString();
#ifdef Q_OS_UNIX
  EXPECT_TRUE(name.endsWith(u'-' + QString::number(getuid()))) << name.toStdString();
#endif
}

// Someone listening where a shared temporary folder would hold the channel, under
// this user's name, is not a running copy.
TEST_F(SingleInstanceStart, AListenerInTheSharedTemporaryFolderDoesNotStopAStart) {
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
  Squatter squatter(kWindowClass + u'-' + user);
  ASSERT_TRUE(squatter.Listening());
  ExpectANormalStart();
}

// A plain file where the channel goes is left over, not a copy.
TEST_F(SingleInstanceStart, AFileWhereTheChannelGoesDoesNotStopAStart) {
  const QString name = SingleInstance::ServerName(kWindowClass);
  QFile file(name.contains(u'/') ? name : QDir::temp().filePath(name));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a socket");
  file.close();
  ExpectANormalStart();
}

#ifdef Q_OS_UNIX
// A listener at the channel's very place that runs as another user is not
// trusted, whatever it answers. Needs root to listen as another user.
TEST_F(SingleInstanceStart, AListenerOfAnotherUserAtTheChannelDoesNotStopAStart) {
  if (getuid() != 0) LUMETRA_SKIP_OUTSIDE_CI("listening as another user needs root");
  const QByteArray path = QFile::encodeName(SingleInstance::ServerName(kWindowClass));
  ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof(sockaddr_un::sun_path));
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  chmod(path.constData(), 0777);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {  // the stranger: listens as nobody, says "ok" to everyone, dies with the test
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (setgid(65534) != 0 || setuid(65534) != 0 || listen(fd, 8) != 0) _exit(1);
    for (;;) {
      const int peer = accept(fd, nullptr, nullptr);
      if (peer < 0) continue;
      char request[64];
      if (read(peer, request, sizeof request) > 0 && write(peer, "ok\n", 3) != 3) _exit(1);
      close(peer);
    }
  }
  close(fd);
  const std::unique_ptr<void, std::function<void(void*)>> reap(reinterpret_cast<void*>(1), [child](void*) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  });
  // Wait until it listens: a refused connection returns at once, so the wait
  // is by the clock, long enough for a busy machine to schedule the child.
  bool listening = false;
  QElapsedTimer waited;
  waited.start();
  while (!listening && waited.elapsed() < 10000) {
    QLocalSocket probe;
    probe.connectToServer(QFile::decodeName(path));
    listening = probe.waitForConnected(50);
    if (!listening) QThread::msleep(5);
  }
  ASSERT_TRUE(listening);
  ExpectANormalStart();
}
#endif
