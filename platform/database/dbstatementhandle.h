#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class DbErrorHandle;
class DbServiceContext;

// One statement on the client: prepared text, input values bound by placeholder
// name, output columns defined by position into arrays, executed once with an
// iteration count. A select delivers up to that many rows in one execution; a
// NULL value sets the row's indicator to -1 (and a text's length to 0) and leaves
// the element as it was.
class DbStatementHandle {
 public:
  // The text stays owned by the caller and must live until the execution.
  int Prepare(const char* text);
  // Placeholder name without the colon; value stays owned by the caller.
  int BindByName(const QString& name, const void* value, int size, int type);
  // Position from 1; indicators and lengths hold one element per row (either may be null).
  int DefineByPos(int position, void* value, int size, int type, std::int16_t* indicators,
                  std::uint16_t* lengths);
  int Execute(DbServiceContext& context, int iterations, DbErrorHandle& error);
  int RowCount() const { return m_rowCount; }

 private:
  struct Bind {
    QString name;
    const void* value;
    int size;
    int type;
  };
  struct Define {
    int position;
    void* value;
    int size;
    int type;
    std::int16_t* indicators;
    std::uint16_t* lengths;
  };

  const char* m_text = nullptr;
  std::vector<Bind> m_binds;
  std::vector<Define> m_defines;
  int m_rowCount = 0;
};
