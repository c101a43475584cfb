#pragma once

#include <QByteArray>
#include <QString>

// A C-STORE of data set bytes exactly as given, for the tests of a receiver's
// limits: DCMTK's own senders parse and re-encode a file first, which a hostile
// nesting makes take minutes. The association is DCMTK's; the command set is
// written here (implicit VR little endian, group 0000) and the data set's bytes
// go out as data-set PDVs without passing any parser.
struct RawStoreResult {
  QString error;        // empty when a response came
  unsigned status = 0;  // the response's status
};

RawStoreResult RawStore(int port, const QString& calling, const QString& called, const QByteArray& sopClass,
                        const QByteArray& sopInstance, const QByteArray& dataset);
