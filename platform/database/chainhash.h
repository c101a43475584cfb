#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantList>

// The link of a hash chain: SHA-256, in lower-case hex, over the previous link
// and the fields of one row in a canonical encoding. Each value is written as its
// UTF-8 length, a colon and its UTF-8 text (a number as its decimal text); a NULL
// is a lone '~'. No two different rows encode alike, whatever their texts hold.
class ChainHash {
 public:
  // The encoding of one value; a null QVariant is NULL.
  static QByteArray Encode(const QVariant& value);
  static QByteArray EncodeText(const QByteArray* utf8);  // nullptr: NULL
  // The link after previous (empty before the first row) for the row's fields.
  static QString Next(const QString& previous, const QVariantList& fields);
  static QString OfEncoded(const QByteArray& encoded);

  // The SQL function lum_chainhash(previous, field, ...) of the embedded engine:
  // the same link, computed inside the statement that writes the row.
  static constexpr char kSqlFunction[] = "lum_chainhash";
};
