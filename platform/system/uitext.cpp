/*
 * Looks the source text up by its UTF-8 bytes; an empty text skips the lookup.
 */
#include "platform/system/uitext.h"

#include <QCoreApplication>

QString Translated(const QString& source) {
  if (source.isEmpty()) return source;
  return QCoreApplication::translate("Lumetra", source.toUtf8().constData());
}
