#include "platform/database/lockedsecret.h"

#include <sodium.h>

#include <cstring>

bool LockedSecret::Set(const QString& secret) {
  Clear();
  if (sodium_init() < 0) return false;
  QByteArray bytes = secret.toUtf8();
  m_size = static_cast<std::size_t>(bytes.size());
  // sodium_malloc locks the pages and fences them; an empty secret still takes one byte.
  m_bytes = static_cast<char*>(sodium_malloc(m_size + 1));
  if (m_bytes) {
    std::memcpy(m_bytes, bytes.constData(), m_size);
    m_bytes[m_size] = '\0';
    sodium_mprotect_noaccess(m_bytes);
  }
  sodium_memzero(bytes.data(), static_cast<std::size_t>(bytes.size()));
  if (!m_bytes) m_size = 0;
  return m_bytes != nullptr;
}

void LockedSecret::Clear() {
  if (!m_bytes) return;
  sodium_free(m_bytes);  // wipes the memory before giving it back
  m_bytes = nullptr;
  m_size = 0;
}

QString LockedSecret::Reveal() const {
  if (!m_bytes) return {};
  sodium_mprotect_readonly(m_bytes);
  QString text = QString::fromUtf8(m_bytes, static_cast<qsizetype>(m_size));
  sodium_mprotect_noaccess(m_bytes);
  return text;
}
