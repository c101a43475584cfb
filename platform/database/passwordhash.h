#pragma once

#include <QByteArray>
#include <QString>

// argon2id password hashes (libsodium's string form). Passwords pass through
// here and nowhere else; they are never stored or logged.
class PasswordHash {
 public:
  // Empty when libsodium cannot be initialised or runs out of memory.
  static QByteArray Make(const QString& password);
  static bool Verify(const QByteArray& hash, const QString& password);
  // A hash of random bytes, for checking an unknown user in the same time.
  static const QByteArray& Dummy();
};
