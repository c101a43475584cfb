/*
 * Converts a DICOM node between its one-line text form and its parts; peer is assigned only after
 * every check has passed.
 */
#include "exam/dicom/dicompeer.h"

bool DicomPeer::Parse(const QString& text, DicomPeer& peer) {
  const qsizetype at = text.indexOf(u'@');
  // Searching from the end allows colons in the host: "A@::1:104" gives host "::1" and port 104.
  const qsizetype colon = text.lastIndexOf(u':');
  if (at <= 0 || colon <= at + 1) return false;
  DicomPeer p;
  p.aeTitle = text.left(at).trimmed();
  p.host = text.mid(at + 1, colon - at - 1).trimmed();
  bool ok = false;
  p.port = text.mid(colon + 1).toInt(&ok);
  if (!ok || p.port < 1 || p.port > 65535 || p.aeTitle.isEmpty() || p.aeTitle.size() > 16 || p.host.isEmpty())
    return false;
  peer = p;
  return true;
}

QString DicomPeer::Text() const { return aeTitle + u'@' + host + u':' + QString::number(port); }
