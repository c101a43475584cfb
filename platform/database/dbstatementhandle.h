#pragma once

#include "platform/database/dbcursor.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

class DbEngine;
class DbErrorHandle;
struct DbCatalogEntry;
class DbServiceContext;

// One statement on the client: prepared text, input values bound by placeholder
// name, output columns defined by position into arrays, executed with an
// iteration count. A select delivers up to that many rows in one execution; a
// NULL value sets the row's indicator to -1 (and a text's length to 0) and leaves
// the element as it was. The statement runs on the engine's prepared form of the
// text; each name is matched to its placeholder's position there, and the values
// are read from their addresses at every execution, so a statement can run again
// with the values changed in place.
class DbStatementHandle {
 public:
  // The text stays owned by the caller and must live until the last execution.
  // Clears the binds and defines.
  int Prepare(const char* text);
  void ClearBinds() {
    m_binds.clear();
    m_resolvedFor = 0;
  }
  void ClearDefines() { m_defines.clear(); }
  // Placeholder name without the colon, zero-terminated; name and value stay owned
  // by the caller. A name bound twice takes the later value.
  int BindByName(const char* name, const void* value, int size, int type);
  // Position from 1; indicators and lengths hold one element per row (either may
  // be null). A position defined twice takes the later define.
  int DefineByPos(int position, void* value, int size, int type, std::int16_t* indicators,
                  std::uint16_t* lengths);
  int Execute(DbServiceContext& context, int iterations, DbErrorHandle& error);
  int RowCount() const { return m_rowCount; }

 private:
  struct Bind {
    const char* name;
    const void* value;
    int size;
    int type;
  };

  // Prepares (or reuses), binds, executes and delivers; the cursor is finished after.
  int Run(DbEngine& engine, const DbCatalogEntry& entry, int iterations, DbErrorHandle& error);
  // Matches every bind to its placeholder's slot; kept while binds and cursor stay.
  int Resolve(const DbCursor& cursor, const DbCatalogEntry& entry, DbErrorHandle& error);
  void BindValues(DbCursor& cursor);

  const char* m_text = nullptr;
  DbEngine* m_engine = nullptr;          // the engine the entry was translated on
  std::uint64_t m_generation = 0;        // its generation then
  const DbCatalogEntry* m_entry = nullptr;
  DbCursor* m_cursor = nullptr;          // the entry's cursor on that engine
  std::uint64_t m_cursorGeneration = 0;  // the engine's generation when it was prepared
  std::vector<Bind> m_binds;
  std::vector<DbDefine> m_defines;
  std::uint64_t m_resolvedFor = 0;    // the cursor the slots were matched on
  int m_nowSlot = -1;
  std::vector<int> m_slots;           // per bind: its placeholder's slot
  std::vector<char> m_asBytes;        // per bind: a text its column keeps as bytes
  std::vector<char> m_asUtf8;         // per bind: a text given in UTF-8
  std::vector<char> m_bound;          // per slot: bound by the caller
  std::vector<QByteArray> m_texts;    // per bind: a text converted for the database
  QByteArray m_now;
  int m_rowCount = 0;
};
