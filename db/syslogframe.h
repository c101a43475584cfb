#pragma once

#include "db/accesslogaudit.h"

#include <QByteArray>
#include <QString>

#include <optional>

// One access log row as the clinic's log collector receives it: an RFC 5424
// message whose structured data element "tilgangslogg@32473" holds the row's
// fields (a field left out is NULL), sent over TCP with octet counting (RFC 6587).
class SyslogFrame {
 public:
  // The structured data element's name (32473: the enterprise number RFC 5612
  // sets aside for examples and documentation).
  static constexpr char kElement[] = "tilgangslogg@32473";

  // The message of the row: <86>1 (authpriv.info), the row's time in UTC, the
  // workstation, "lumetra", the process, the action as the message id.
  static QByteArray Message(const AccessLogAudit::Row& row, qint64 processId);
  // The message framed for TCP: its length in octets, a space, the message.
  static QByteArray Framed(const QByteArray& message);
  // The row a line of a collector's file carries (the message as it came,
  // whatever the collector put before it); none where the line holds no element.
  static std::optional<AccessLogAudit::Row> RowOf(const QByteArray& line);
};
