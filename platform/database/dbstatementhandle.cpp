#include "platform/database/dbstatementhandle.h"

#include "platform/system/cp1252.h"
#include "platform/database/dbclock.h"
#include "platform/database/dbengine.h"
#include "platform/database/dberrorhandle.h"
#include "platform/database/dbservicecontext.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The placeholder the engine binds itself: the database's current date and time.
const QString kNowPlaceholder = u"lum_now"_s;

QVariant BindValue(const DbEngine& engine, const void* value, int size, int type) {
  if (type == kDbInteger && size == 4) {
    std::int32_t v;
    std::memcpy(&v, value, 4);
    return QVariant(v);
  }
  if (type == kDbInteger && size == 2) {
    std::int16_t v;
    std::memcpy(&v, value, 2);
    return QVariant(static_cast<int>(v));
  }
  if (type == kDbFloat && (size == 4 || size == 8)) return engine.FloatBindValue(value, size);
  if (type == kDbText) {
    // An empty text is NULL, as in Oracle.
    if (size <= 0) return QVariant(QMetaType::fromType<QString>());
    return QVariant(FromCp1252(static_cast<const char*>(value), size));
  }
  return {};
}

enum class Delivery { Ok, Truncated, Invalid };

template <typename T>
Delivery StoreInteger(const QVariant& v, void* element) {
  bool ok = false;
  const double d = v.toDouble(&ok);  // NUMBER columns may come as real or text
  if (!ok) return Delivery::Invalid;
  const long long n = static_cast<long long>(d < 0 ? d - 0.5 : d + 0.5);
  if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max()) return Delivery::Invalid;
  const T t = static_cast<T>(n);
  std::memcpy(element, &t, sizeof t);
  return Delivery::Ok;
}

}  // namespace

int DbStatementHandle::Prepare(const char* text) {
  m_text = text;
  m_binds.clear();
  m_defines.clear();
  m_rowCount = 0;
  return kDbSuccess;
}

int DbStatementHandle::BindByName(const QString& name, const void* value, int size, int type) {
  auto it = std::find_if(m_binds.begin(), m_binds.end(),
                         [&](const Bind& b) { return b.name.compare(name, Qt::CaseInsensitive) == 0; });
  if (it != m_binds.end())
    *it = {name, value, size, type};
  else
    m_binds.push_back({name, value, size, type});
  return kDbSuccess;
}

int DbStatementHandle::DefineByPos(int position, void* value, int size, int type,
                                   std::int16_t* indicators, std::uint16_t* lengths) {
  if (position < 1) return kDbError;
  auto it = std::find_if(m_defines.begin(), m_defines.end(),
                         [&](const Define& d) { return d.position == position; });
  const Define define{position, value, size, type, indicators, lengths};
  if (it != m_defines.end())
    *it = define;
  else
    m_defines.push_back(define);
  return kDbSuccess;
}

int DbStatementHandle::Execute(DbServiceContext& context, int iterations, DbErrorHandle& error) {
  m_rowCount = 0;
  DbEngine* engine = context.OpenEngine(error);
  if (!engine) return kDbError;
  const DbCatalogEntry* entry = m_text ? engine->TranslateCached(m_text) : nullptr;
  if (!entry) {
    error.Set(900, u"ORA-00900: invalid SQL statement (this database has no form of \"%1\")"_s
                       .arg(QString::fromUtf8(m_text ? m_text : "").simplified().left(80)));
    return kDbError;
  }
  DbEngine::Prepared* prepared = engine->Prepare(*entry, error);
  if (!prepared) return kDbError;
  const QSet<QString>& placeholders = prepared->placeholders;
  QSet<QString> bound;
  for (const Bind& b : m_binds) {
    if (!placeholders.contains(b.name) || b.name == kNowPlaceholder) {
      error.Set(1036, u"ORA-01036: illegal variable name/number (%1)"_s.arg(b.name));
      return kDbError;
    }
    bound.insert(b.name);
  }
  for (const QString& p : placeholders) {
    if (p != kNowPlaceholder && !bound.contains(p)) {
      error.Set(1008, u"ORA-01008: not all variables bound (%1)"_s.arg(p));
      return kDbError;
    }
  }

  if (entry->modifies && engine->BeginIfNeeded(error) != kDbSuccess) return kDbError;

  QSqlQuery& q = prepared->query;
  // Leaves the cached statement reusable whichever way the execution ends.
  struct Finish {
    QSqlQuery& q;
    ~Finish() { q.finish(); }
  } finish{q};
  for (const Bind& b : m_binds) {
    if (b.type == kDbText && entry->byteBinds.contains(b.name))
      q.bindValue(u':' + b.name, QByteArray(static_cast<const char*>(b.value), b.size));
    else
      q.bindValue(u':' + b.name, BindValue(*engine, b.value, b.size, b.type));
  }
  if (placeholders.contains(kNowPlaceholder))
    q.bindValue(u':' + kNowPlaceholder, DbClock::Now().toString(u"yyyy-MM-dd HH:mm:ss"_s));
  if (!q.exec()) return engine->Failure(error, q.lastError());

  if (!q.isSelect()) {
    m_rowCount = q.numRowsAffected();
    return kDbSuccess;
  }

  const int columns = q.record().count();
  for (const Define& d : m_defines) {
    if (d.position > columns) {
      error.Set(1007, u"ORA-01007: variable not in select list (%1)"_s.arg(d.position));
      return kDbError;
    }
  }

  bool truncated = false;
  int rows = 0;
  bool more = false;
  while (rows < iterations && (more = q.next())) {
    for (const Define& d : m_defines) {
      const QVariant v = q.value(d.position - 1);
      char* element = static_cast<char*>(d.value) + static_cast<std::ptrdiff_t>(rows) * d.size;
      if (v.isNull()) {
        if (d.indicators) d.indicators[rows] = -1;
        if (d.lengths) d.lengths[rows] = 0;
        continue;
      }
      Delivery delivery = Delivery::Invalid;
      std::int16_t indicator = 0;
      if (d.type == kDbInteger && d.size == 4) {
        delivery = StoreInteger<std::int32_t>(v, element);
      } else if (d.type == kDbInteger && d.size == 2) {
        delivery = StoreInteger<std::int16_t>(v, element);
      } else if (d.type == kDbFloat && (d.size == 4 || d.size == 8) && v.typeId() == QMetaType::QByteArray &&
                 v.toByteArray().size() == d.size) {
        std::memcpy(element, v.toByteArray().constData(), static_cast<std::size_t>(d.size));  // the bits as bound
        delivery = Delivery::Ok;
      } else if (d.type == kDbFloat && (d.size == 4 || d.size == 8)) {
        bool ok = false;
        const double x = v.toDouble(&ok);
        if (ok) {
          delivery = Delivery::Ok;
          if (d.size == 4) {
            const float f = static_cast<float>(x);
            std::memcpy(element, &f, 4);
          } else {
            std::memcpy(element, &x, 8);
          }
        }
      } else if (d.type == kDbText && d.size > 0) {
        // A column that keeps bytes delivers them as they are.
        const QByteArray bytes =
            v.typeId() == QMetaType::QByteArray ? v.toByteArray() : ToCp1252(v.toString());
        const int n = static_cast<int>(std::min<qsizetype>(bytes.size(), d.size));
        std::memcpy(element, bytes.constData(), static_cast<std::size_t>(n));
        if (d.lengths) d.lengths[rows] = static_cast<std::uint16_t>(n);
        delivery = n < bytes.size() ? Delivery::Truncated : Delivery::Ok;
        if (delivery == Delivery::Truncated)
          indicator = static_cast<std::int16_t>(std::min<qsizetype>(bytes.size(), 32767));
      }
      if (delivery == Delivery::Invalid) {
        error.Set(1722, u"ORA-01722: invalid number (column %1)"_s.arg(d.position));
        m_rowCount = rows;
        return kDbError;
      }
      truncated = truncated || delivery == Delivery::Truncated;
      if (d.indicators) d.indicators[rows] = indicator;
    }
    ++rows;
  }
  m_rowCount = rows;
  // A row the database could not deliver (a damaged page, an I/O error) ends the
  // rows as well: that is a failure, not the end of the data.
  if (!more && rows < iterations && q.lastError().isValid() && q.lastError().type() != QSqlError::NoError)
    return engine->Failure(error, q.lastError());
  if (rows < iterations) {
    error.Set(1403, u"ORA-01403: no data found"_s);
    return kDbNoData;
  }
  if (truncated) {
    error.Set(24345, u"ORA-24345: A Truncation or null fetch error occurred"_s);
    return kDbSuccessWithInfo;
  }
  return kDbSuccess;
}
