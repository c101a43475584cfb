/*
 * Reads and writes raw bytes on the system clipboard under one MIME type name, going through Qt's
 * clipboard on each call without caching.
 */
#include "platform/system/clipboardformat.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

bool ClipboardFormat::IsAvailable() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasFormat(m_name);
}

void ClipboardFormat::Set(const QByteArray& bytes) const {
  auto* data = new QMimeData;
  data->setData(m_name, bytes);
  QGuiApplication::clipboard()->setMimeData(data);  // the clipboard owns it
}

QByteArray ClipboardFormat::Get() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // No clipboard data and data lacking this format both give an empty array.
  return data ? data->data(m_name) : QByteArray();
}

void ClipboardFormat::EmptyClipboard() { QGuiApplication::clipboard()->clear(); }
