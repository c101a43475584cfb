/*
 * Turns an access log row into a syslog message and reads the row back from a collected line.
 * Message and RowOf both walk the row through FieldsOf and name a field by its index in kNames, so
 * the two lists must change together. Framed adds the length prefix for the TCP stream, which
 * RowOf passes over like other text before the element.
 */
#include "db/syslogframe.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace {

// The fields in the order of the row, as the element's parameter names.
const char* const kNames[] = {"nr",       "tid",        "brukernavn", "bruker_no", "arbeidsstasjon",
                              "handling", "pasientnr1", "lopenummer", "detalj",    "hash"};

// The pointers lead into r, so r must outlive the list.
QList<QVariant*> FieldsOf(AccessLogAudit::Row& r) {
  return {&r.nr,       &r.tid,        &r.brukernavn, &r.bruker_no, &r.arbeidsstasjon,
          &r.handling, &r.pasientnr1, &r.lopenummer, &r.detalj,    &r.hash};
}

// A header field: printable ASCII without spaces, at most max octets, or "-".
QByteArray HeaderField(const QString& text, int max) {
  QByteArray out;
  for (const QChar c : text) {
    if (out.size() >= max) break;
    const char16_t u = c.unicode();
    // Each UTF-16 unit gives one byte, so the size test above counts octets: "ROM Ø1" becomes
    // ROM__1.
    out += u > 32 && u < 127 ? char(u) : '_';
  }
  return out.isEmpty() ? QByteArray("-") : out;
}

// A parameter value (RFC 5424, 6.3.3): UTF-8 with '"', '\' and ']' escaped.
QByteArray ParamValue(const QString& text) {
  QByteArray out;
  // Going byte by byte works because the bytes of a multi-byte UTF-8 character are all 0x80 or
  // above and never equal one of the three escaped characters.
  for (const char c : text.toUtf8()) {
    if (c == '"' || c == '\\' || c == ']') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

QByteArray SyslogFrame::Message(const AccessLogAudit::Row& row, qint64 processId) {
  // The row's time "YYYY-MM-DD HH:MM:SS.mmm" (UTC) as an RFC 3339 time.
  QString time = row.tid.toString();
  time.replace(u' ', u'T');
  QByteArray message = "<86>1 " + HeaderField(time + u'Z', 64) + ' ' +
                       HeaderField(row.arbeidsstasjon.toString(), 255) + " lumetra " +
                       QByteArray::number(processId) + ' ' + HeaderField(row.handling.toString(), 32) + " [" +
                       kElement;
  AccessLogAudit::Row copy = row;
  const QList<QVariant*> fields = FieldsOf(copy);
  for (qsizetype i = 0; i < fields.size(); ++i) {
    // A null field is left out and so stays null in RowOf's row; an empty text is still written,
    // as name="".
    if (fields[i]->isNull()) continue;
    message += ' ' + QByteArray(kNames[i]) + "=\"" + ParamValue(fields[i]->toString()) + '"';
  }
  return message + ']';
}

QByteArray SyslogFrame::Framed(const QByteArray& message) {
  return QByteArray::number(message.size()) + ' ' + message;
}

std::optional<AccessLogAudit::Row> SyslogFrame::RowOf(const QByteArray& line) {
  const QByteArray open = QByteArray("[") + kElement;
  qsizetype at = line.indexOf(open);
  if (at < 0) return std::nullopt;
  at += open.size();
  AccessLogAudit::Row row;
  const QList<QVariant*> fields = FieldsOf(row);
  while (at < line.size()) {
    while (at < line.size() && line[at] == ' ') ++at;
    if (at >= line.size() || line[at] == ']') break;
    const qsizetype equals = line.indexOf("=\"", at);
    if (equals < 0) return std::nullopt;
    const QByteArray name = line.mid(at, equals - at);
    QByteArray value;
    qsizetype i = equals + 2;
    for (; i < line.size() && line[i] != '"'; ++i) {
      // The backslash is dropped and the byte after it taken as it is, so an escaped quote does
      // not end the value.
      if (line[i] == '\\' && i + 1 < line.size()) ++i;
      value += line[i];
    }
    if (i >= line.size()) return std::nullopt;  // the value never ends
    at = i + 1;
    for (qsizetype k = 0; k < fields.size(); ++k)
      if (name == kNames[k]) *fields[k] = QString::fromUtf8(value);
  }
  // Message writes hash last, so a line cut off between two parameters lacks it and gives no row
  // instead of a partial one.
  if (row.nr.isNull() || row.hash.isNull()) return std::nullopt;
  return row;
}
