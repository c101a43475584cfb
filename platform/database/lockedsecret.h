#pragma once

#include <QString>

#include <cstddef>

// A secret (the clinician's password) kept for the session in memory of its own:
// locked against being swapped out, fenced by guard pages, unreadable except
// while Reveal runs, and wiped when cleared or destroyed. Not copyable.
class LockedSecret {
 public:
  LockedSecret() = default;
  ~LockedSecret() { Clear(); }
  LockedSecret(const LockedSecret&) = delete;
  LockedSecret& operator=(const LockedSecret&) = delete;

  // Keeps the text's UTF-8 bytes; false (and nothing kept) when no locked memory
  // could be had.
  bool Set(const QString& secret);
  void Clear();
  bool IsEmpty() const { return m_bytes == nullptr; }
  // The secret as text for one use; the caller wipes the copy (fill with zeros).
  QString Reveal() const;

 private:
  char* m_bytes = nullptr;
  std::size_t m_size = 0;
};
