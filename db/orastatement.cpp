/*
 * Runs one SQL text through a database handle, with inputs and results in memory the caller owns.
 * Open clears the object for a new text, Bind and Define record addresses in two tables, and
 * Execute hands a table to the handle only if it changed since the last run. Because pointers are
 * kept and not values, bound and defined variables must stay in place until the last Execute.
 */
#include "db/orastatement.h"

#include "db/orasession.h"
#include "platform/database/dberrorhandle.h"
#include "platform/database/dbservicecontext.h"
#include "platform/database/dbstatementhandle.h"
#include "platform/database/dbtypes.h"

#include <cstring>

OraStatement::OraStatement() = default;

OraStatement::~OraStatement() { Close(); }

// Reopening drops the earlier handle and empties both tables, so nothing bound for the previous
// text reaches the new one. A null sql or session leaves the object not ready, and Execute, Run,
// Status and RowCount then return -1.
void OraStatement::Open(const char* name, OraSession* session, const char* sql, int rowCapacity) {
  Close();
  for (BindEntry& b : m_binds) b = {};
  for (DefineEntry& d : m_defines) d = {};
  m_bindCount = 0;
  m_defineCount = 0;
  m_session = session;
  m_handle = std::make_unique<DbStatementHandle>();
  m_lastReturnCode = kDbSuccess;
  m_sql = sql;
  m_notReady = sql == nullptr || session == nullptr;
  m_rowCapacity = rowCapacity;
  m_name = name;
  m_prepared = false;
  m_bindsChanged = true;
  m_definesChanged = true;
}

// Position 3 fills entry 2, and -1 takes the entry at the current count. Execute walks entries 0
// to count - 1, so explicit positions have to fill the table from 1 without gaps; the same holds
// for Define.
int OraStatement::Bind(const char* name, const void* value, int size, int type, int position) {
  int index;
  if (position == -1) {
    index = m_bindCount;
  } else if (position >= 1) {
    index = position - 1;
  } else {
    return -1;
  }
  if (index >= m_bindCapacity) return -1;
  BindEntry& b = m_binds[static_cast<std::size_t>(index)];
  if (!b.used) ++m_bindCount;
  b = {name, value, size, type, true};
  m_bindsChanged = true;
  return 0;
}

int OraStatement::BindInt(const char* name, const std::int32_t* value, int position) {
  return Bind(name, value, 4, kDbInteger, position);
}
int OraStatement::BindShort(const char* name, const std::int16_t* value, int position) {
  return Bind(name, value, 2, kDbInteger, position);
}
int OraStatement::BindFloat(const char* name, const float* value, int position) {
  return Bind(name, value, 4, kDbFloat, position);
}
int OraStatement::BindText(const char* name, const char* buffer, int size, int position) {
  return Bind(name, buffer, size, kDbText, position);
}
// Address and length are taken now, so an array that is resized or reallocated before Execute has
// to be bound again.
int OraStatement::BindString(const char* name, const QByteArray& string, int position) {
  return Bind(name, string.constData(), static_cast<int>(string.size()), kDbText, position);
}

int OraStatement::Define(int position, void* value, int size, int type, std::uint16_t* lengths) {
  if (position < 1 || position > m_defineCapacity - 1) return -1;
  DefineEntry& d = m_defines[static_cast<std::size_t>(position - 1)];
  if (!d.used) ++m_defineCount;
  d.value = value;
  d.size = size;
  d.type = type;
  d.lengths = lengths;
  d.used = true;
  // A position that earlier held a string loses its mark, so Execute does not resize that old
  // string after the column is redefined.
  d.stringPost = false;
  d.string = nullptr;
  m_definesChanged = true;
  return 0;
}

int OraStatement::DefineInt(std::int32_t* values, int position) {
  return Define(position, values, 4, kDbInteger, nullptr);
}
int OraStatement::DefineShort(std::int16_t* values, int position) {
  return Define(position, values, 2, kDbInteger, nullptr);
}
int OraStatement::DefineFloat(float* values, int position) {
  return Define(position, values, 4, kDbFloat, nullptr);
}
int OraStatement::DefineText(char* values, int position, int elementSize, std::uint16_t* lengths) {
  return Define(position, values, elementSize, kDbText, lengths);
}

int OraStatement::DefineString(QByteArray* string, int position, int maxLength) {
  if (!string || maxLength < 0) return -1;
  // With maxLength 20 the array gets at least 21 bytes while the handle is told of 20.
  if (string->size() < maxLength + 1) string->resize(maxLength + 1);
  string->detach();
  const int rc = Define(position, string->data(), maxLength, kDbText, nullptr);
  if (rc != 0) return rc;
  DefineEntry& d = m_defines[static_cast<std::size_t>(position - 1)];
  // Set after Define, which clears these fields. The length lands in the entry itself, whose
  // address holds because the table is a member array and the object cannot be copied.
  d.lengths = &d.returnedLength;
  d.stringPost = true;
  m_definesChanged = true;
  d.string = string;
  return 0;
}

int OraStatement::Execute() {
  if (m_notReady) return -1;
  if (!m_handle || !m_session || !m_session->m_serviceContext || !m_session->m_error) {
    // No session to run on (never logged in, or logged off): a failure, and
    // Status says so too.
    m_lastReturnCode = kDbError;
    return m_lastReturnCode;
  }
  DbStatementHandle& h = *m_handle;
  // The handle keeps the text, the binds and the defines between executions: a
  // statement run again with its values changed in place rebuilds nothing.
  if (!m_prepared) {
    m_lastReturnCode = h.Prepare(m_sql);
    m_prepared = true;
  }
  if (m_bindsChanged) {
    h.ClearBinds();
    for (int i = 0; i < m_bindCount; ++i) {
      const BindEntry& b = m_binds[static_cast<std::size_t>(i)];
      if (!b.used || !b.name) continue;
      const char* name = b.name[0] == ':' ? b.name + 1 : b.name;  // placeholder without its colon
      h.BindByName(name, b.value, b.size, b.type);
    }
    m_bindsChanged = false;
  }
  if (m_definesChanged) {
    h.ClearDefines();
    for (int i = 0; i < m_defineCount; ++i) {
      DefineEntry& d = m_defines[static_cast<std::size_t>(i)];
      if (d.used)
        // No indicator array: a NULL leaves the define as it is, and nothing here reads one.
        m_lastReturnCode = h.DefineByPos(i + 1, d.value, d.size, d.type, nullptr, d.lengths);
    }
    m_definesChanged = false;
  }
  m_lastReturnCode = h.Execute(*m_session->m_serviceContext, m_rowCapacity, *m_session->m_error);

  for (int i = 0; i < m_defineCount; ++i) {
    DefineEntry& d = m_defines[static_cast<std::size_t>(i)];
    if (!d.used || !d.stringPost) continue;
    // Read as signed, 65535 becomes -1 and the text is measured to its first zero byte instead. A
    // returned 5 cuts a 21-byte array to 5.
    int length = static_cast<std::int16_t>(d.returnedLength);
    if (length == -1) length = static_cast<int>(qstrnlen(d.string->constData(), d.string->size()));
    d.string->resize(length);  // QByteArray keeps its terminator after the new end
  }
  return m_lastReturnCode;
}

// Returns 0 even when the execution failed; the outcome has to be read from Status.
int OraStatement::Run() {
  if (m_notReady) return -1;
  Execute();
  return 0;
}

// A code outside this list comes out as 0.
int OraStatement::Status() const {
  if (m_notReady) return -1;
  switch (m_lastReturnCode) {
    case kDbSuccess:
    case kDbSuccessWithInfo:
    case kDbNeedData:
    case kDbNoData:
    case kDbError:
    case kDbInvalidHandle:
    case kDbStillExecuting: return m_lastReturnCode;
    default: return 0;
  }
}

int OraStatement::RowCount() const {
  if (m_notReady || !m_handle) return -1;
  return m_handle->RowCount();
}

// Status still gives the last code afterwards, while RowCount gives -1.
void OraStatement::Close() {
  m_handle.reset();
}
