/*
 * Makes and checks password hashes with libsodium. Both paths first make sure the library is
 * initialised and hold the password's bytes in a SecretBytes, wiped on every way out; failure
 * shows as an empty hash or false.
 */
#include "platform/database/passwordhash.h"

#include <sodium.h>

namespace {

bool Ready() {
  // A function static, so initialisation runs once even with concurrent first callers.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// The password's UTF-8 bytes, wiped when done.
class SecretBytes {
 public:
  explicit SecretBytes(const QString& text) : m_bytes(text.toUtf8()) {}
  ~SecretBytes() { sodium_memzero(m_bytes.data(), static_cast<std::size_t>(m_bytes.size())); }
  const char* data() const { return m_bytes.constData(); }
  unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }

 private:
  QByteArray m_bytes;
};

}  // namespace

QByteArray PasswordHash::Make(const QString& password) {
  if (!Ready()) return {};
  SecretBytes secret(password);
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, secret.data(), secret.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
    return {};
  return QByteArray(out);
}

bool PasswordHash::Verify(const QByteArray& hash, const QString& password) {
  if (!Ready() || hash.isEmpty()) return false;
  SecretBytes secret(password);
  // The hash string carries its own salt and cost settings, so hashes made with other settings
  // still verify.
  return crypto_pwhash_str_verify(hash.constData(), secret.data(), secret.size()) == 0;
}

const QByteArray& PasswordHash::Dummy() {
  // The first call pays for one hash; later calls return the same one.
  static const QByteArray dummy = [] {
    unsigned char junk[16];
    if (Ready()) randombytes_buf(junk, sizeof junk);
    return Make(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(junk), sizeof junk).toHex()));
  }();
  return dummy;
}
