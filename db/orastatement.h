#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <memory>

class DbStatementHandle;
struct OraSession;

// One SQL statement on the session: opened, bound, defined, executed with a row
// capacity, closed. A plain local object of one operation; closes itself on
// every path. Executed again, it runs with the values now at the bound
// addresses, without preparing or binding anew.
class OraStatement {
 public:
  static constexpr int kBindCapacity = 120;
  static constexpr int kDefineCapacity = 120;

  OraStatement();
  ~OraStatement();
  OraStatement(const OraStatement&) = delete;
  OraStatement& operator=(const OraStatement&) = delete;

  // sql and name are not copied and must live until Close.
  void Open(const char* name, OraSession* session, const char* sql, int rowCapacity);

  // Position -1: the next free bind entry; 1 .. 120: that entry. 0 or -1 on error.
  int BindInt(const char* name, const std::int32_t* value, int position = -1);
  int BindShort(const char* name, const std::int16_t* value, int position = -1);
  int BindFloat(const char* name, const float* value, int position = -1);
  int BindText(const char* name, const char* buffer, int size, int position = -1);
  int BindString(const char* name, const QByteArray& string, int position = -1);

  // Position 1 .. 119 of the select list; arrays hold one element per row.
  int DefineInt(std::int32_t* values, int position);
  int DefineShort(std::int16_t* values, int position);
  int DefineFloat(float* values, int position);
  int DefineText(char* values, int position, int elementSize, std::uint16_t* lengths);
  int DefineString(QByteArray* string, int position, int maxLength);

  int Execute();
  int Run();
  int Status() const;
  int RowCount() const;
  void Close();

  const char* Name() const { return m_name; }

 private:
  struct BindEntry {
    const char* name = nullptr;
    const void* value = nullptr;
    int size = 0;
    int type = 0;
    bool used = false;
  };
  struct DefineEntry {
    void* value = nullptr;
    int size = 0;
    int type = 0;
    std::uint16_t returnedLength = 0;
    std::uint16_t* lengths = nullptr;
    bool used = false;
    bool stringPost = false;
    QByteArray* string = nullptr;
  };

  int Bind(const char* name, const void* value, int size, int type, int position);
  int Define(int position, void* value, int size, int type, std::uint16_t* lengths);

  bool m_notReady = true;
  int m_bindCapacity = kBindCapacity;
  int m_defineCapacity = kDefineCapacity;
  int m_bindCount = 0;
  int m_defineCount = 0;
  int m_rowCapacity = 0;
  const char* m_sql = nullptr;
  const char* m_name = nullptr;
  std::array<BindEntry, kBindCapacity> m_binds;
  std::array<DefineEntry, kDefineCapacity> m_defines;
  int m_lastReturnCode = 0;
  std::unique_ptr<DbStatementHandle> m_handle;
  bool m_prepared = false;        // the handle holds the text
  bool m_bindsChanged = true;     // the handle's binds must be given again
  bool m_definesChanged = true;   // the same for the defines
  OraSession* m_session = nullptr;
};
