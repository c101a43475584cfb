#pragma once

#include <QByteArray>
#include <QString>

// What tells the three receivers apart: the class identifier, the frame tag of
// their family and their DISPIDs.
struct ReceiverFamily {
  QString clsid;
  QByteArray tag;
  int handshake, baudrate, paritaet, dataBits, stopBits, timeout, rsPort, dataFormatLang;
  int checkPort, prepareSetup;
  static constexpr int kRecordReady = 1;

  static const ReceiverFamily& Hfa();
  static const ReceiverFamily& Oc123();
  static const ReceiverFamily& Oc500();
};
