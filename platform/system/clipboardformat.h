#pragma once

#include <QByteArray>
#include <QString>

// A clipboard format registered by name: the MIME type of that exact name, so
// every program that registers the same name shares the format.
class ClipboardFormat {
 public:
  explicit ClipboardFormat(const QString& name) : m_name(name) {}
  const QString& Name() const { return m_name; }

  bool IsAvailable() const;
  // Empties the clipboard and puts the bytes on it as the only format.
  void Set(const QByteArray& bytes) const;
  // The bytes in this format; empty when there are none.
  QByteArray Get() const;
  static void EmptyClipboard();

 private:
  QString m_name;
};
