#pragma once
// One running instance per user and settings directory. The first instance holds a lock
// file and listens on a local socket beside it; a later start finds the lock taken, sends
// the first instance a message over the socket and ends. The directory is private to the
// user (mode 0700, refused when another user owns it or others can write it).
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

namespace ui {

class SingleInstance : public QObject {
 public:
  enum class Result {
    kFirst,    // this is the only instance; it now listens for later starts
    kRunning,  // another instance runs and got the message; end this one
    kFailed,   // no private directory or no lock: run as if first, without listening
  };

  // key: a file name (letters, digits, '-', '.'), unique per program and installation.
  // dir: where the lock and socket live; empty for the default (see DefaultDirectory).
  explicit SingleInstance(QString key, QString dir = QString());
  ~SingleInstance() override;

  // Takes the lock and listens (on_message is called with each later start's message),
  // or, when another instance holds the lock, hands it message and returns Running.
  Result Acquire(const QByteArray& message, std::function<void(const QByteArray&)> on_message);

  // Replaces the handler of later starts' messages.
  void SetMessageHandler(std::function<void(const QByteArray&)> on_message) {
    on_message_ = std::move(on_message);
  }

  // Hands message to a running instance without taking any lock; false when none answers.
  bool Notify(const QByteArray& message) { return SendToRunning(message); }

  QString SocketPath() const;
  QString LockPath() const;
  const QString& Error() const { return error_; }

  // $XDG_RUNTIME_DIR/morvek when XDG_RUNTIME_DIR is set, else /tmp/morvek-<uid>.
  static QString DefaultDirectory();
  // A key for program and one settings directory: "<program>-<12 hex digits>".
  static QString KeyFor(const QString& program, const QString& settings_dir);

 private:
  bool PrivateDirectory();
  bool SendToRunning(const QByteArray& message);
  QString key_, dir_, error_;
  int lock_fd_ = -1;
  QLocalServer* server_ = nullptr;
  std::function<void(const QByteArray&)> on_message_;
};

}  // namespace ui
