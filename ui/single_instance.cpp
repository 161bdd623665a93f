/*
 * Keeps to one running process per key and directory, and hands the message of a later start to
 * the first. Acquire tries a file lock: the winner listens on a local socket, the loser sends its
 * message there through SendToRunning. Both sides must use the same key and directory, since lock
 * and socket paths are built from them. The message callback runs from the event loop of the first
 * process.
 */
#include "ui/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/private_directory.h"

namespace ui {

namespace {

constexpr qsizetype kMaxMessage = 256;

}  // namespace

SingleInstance::SingleInstance(QString key, QString dir)
    : key_(std::move(key)), dir_(dir.isEmpty() ? DefaultDirectory() : std::move(dir)) {}

// The server closes before the lock goes, because a successor may set up its own socket at the
// same path as soon as it gets the lock.
SingleInstance::~SingleInstance() {
  if (server_) server_->close();
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

QString SingleInstance::DefaultDirectory() {
  QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty()) return QString::fromLocal8Bit(runtime) + QStringLiteral("/morvek");
  return QStringLiteral("/tmp/morvek-%1").arg(::getuid());
}

// A relative and an absolute path to the same directory give the same key, but symbolic links are
// not resolved. Twelve hex digits keep the socket path short.
QString SingleInstance::KeyFor(const QString& program, const QString& settings_dir) {
  QString canonical = QDir(settings_dir).absolutePath();
  QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256);
  return program + QLatin1Char('-') + QString::fromLatin1(hash.toHex().left(12));
}

QString SingleInstance::SocketPath() const { return dir_ + QLatin1Char('/') + key_ + ".sock"; }
QString SingleInstance::LockPath() const { return dir_ + QLatin1Char('/') + key_ + ".lock"; }

bool SingleInstance::PrivateDirectory() {
  std::string why;
  if (platform::PrivateDirectory(QFile::encodeName(dir_).toStdString(), &why)) return true;
  error_ = dir_ + QStringLiteral(": ") + QString::fromLocal8Bit(why.c_str());
  return false;
}

SingleInstance::Result SingleInstance::Acquire(
    const QByteArray& message, std::function<void(const QByteArray&)> on_message) {
  if (!PrivateDirectory()) return Result::kFailed;
  QByteArray lock = QFile::encodeName(LockPath());
  // O_CLOEXEC matters for the lock: a program started from here would otherwise inherit the
  // descriptor and could keep the lock after this process ends.
  lock_fd_ = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_fd_ < 0) {
    error_ = QStringLiteral("cannot open %1").arg(LockPath());
    return Result::kFailed;
  }
  if (::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
    ::close(lock_fd_);
    lock_fd_ = -1;
    // The result is kRunning whether or not the message arrived; only error_ tells the difference.
    if (SendToRunning(message)) return Result::kRunning;
    error_ = QStringLiteral("another instance holds %1 but does not answer").arg(LockPath());
    return Result::kRunning;
  }
  // We hold the lock: a socket left behind is stale.
  QLocalServer::removeServer(SocketPath());
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(SocketPath())) {
    error_ = server_->errorString();
    return Result::kFailed;
  }
  on_message_ = std::move(on_message);
  connect(server_, &QLocalServer::newConnection, this, [this] {
    // One signal may stand for several waiting connections, so all are taken.
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
        // An incomplete line stays buffered until more arrives; a peer that sends no newline is
        // cut off at kMaxMessage bytes.
        if (!peer->canReadLine() && peer->bytesAvailable() < kMaxMessage) return;
        QByteArray line = peer->readLine(kMaxMessage).trimmed();
        peer->disconnectFromServer();
        if (on_message_) on_message_(line);
      });
    }
  });
  return Result::kFirst;
}

// True means the message was written, not that it was handled.
bool SingleInstance::SendToRunning(const QByteArray& message) {
  // The first instance may still be on its way to listening: try for about two seconds.
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 2000) {
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (socket.waitForConnected(200)) {
      // At most 255 bytes and the newline, 256 together, so the receiver's limit is not passed. A
      // newline inside the message would end it early there.
      socket.write(message.left(kMaxMessage - 1) + '\n');
      bool ok = socket.waitForBytesWritten(1000);
      socket.disconnectFromServer();
      return ok;
    }
    QThread::msleep(50);
  }
  return false;
}

}  // namespace ui
