#pragma once

#include <QString>

// A DICOM node to send to: its AE title, host and port.
struct DicomPeer {
  QString aeTitle, host;
  int port = 0;

  // AET@HOST:PORT; false when a part is missing, the title is longer than 16
  // characters or the port is not 1 to 65535.
  static bool Parse(const QString& text, DicomPeer& peer);
  QString Text() const;
};
