#pragma once

#include "platform/database/dbtypes.h"

// Receives the error record of the latest failing client call.
class DbErrorHandle {
 public:
  void Set(int code, const QString& text, bool unavailable = false) { m_record = {code, text, unavailable}; }
  // Record number 1 is the only one kept; false when there is none.
  bool Get(int recordNumber, DbErrorRecord& record) const {
    if (recordNumber != 1 || (m_record.code == 0 && m_record.text.isEmpty())) return false;
    record = m_record;
    return true;
  }

 private:
  DbErrorRecord m_record;
};
