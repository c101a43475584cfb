/*
 * Feeds the previous link through the same encoding as the fields, joins all the pieces and hashes
 * them in one pass.
 */
#include "platform/database/chainhash.h"

#include <QCryptographicHash>
#include <QVariant>

QByteArray ChainHash::EncodeText(const QByteArray* utf8) {
  if (!utf8) return QByteArrayLiteral("~");
  // Size counts UTF-8 bytes: "é" gives 2:é, and an empty text gives 0: and so differs from NULL.
  return QByteArray::number(utf8->size()) + ':' + *utf8;
}

QByteArray ChainHash::Encode(const QVariant& value) {
  if (value.isNull()) return EncodeText(nullptr);
  const QByteArray text = value.toString().toUtf8();
  return EncodeText(&text);
}

QString ChainHash::OfEncoded(const QByteArray& encoded) {
  return QString::fromLatin1(QCryptographicHash::hash(encoded, QCryptographicHash::Sha256).toHex());
}

QString ChainHash::Next(const QString& previous, const QVariantList& fields) {
  const QByteArray link = previous.toUtf8();
  QByteArray encoded = EncodeText(&link);
  for (const QVariant& field : fields) encoded += Encode(field);
  return OfEncoded(encoded);
}
