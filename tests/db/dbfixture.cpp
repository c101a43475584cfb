#include "tests/db/dbfixture.h"

#include "db/klinorschema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

void DbFixture::SetUp() {
  ASSERT_TRUE(m_dir.isValid());
  m_path = m_dir.filePath(u"klinikk.db"_s);
  QString error;
  ASSERT_TRUE(KlinorSchema::Create(m_path, error)) << error.toStdString();
  static int serial = 0;
  m_connection = u"fixture-%1"_s.arg(++serial);
  ASSERT_TRUE(KlinorSchema::Open(m_connection, m_path, error)) << error.toStdString();
  QSqlDatabase db = QSqlDatabase::database(m_connection, false);
  ASSERT_TRUE(KlinorSchema::AddUser(db, u"lege"_s, kUserNumber, QString::fromUtf8(Password()), error))
      << error.toStdString();
}

void DbFixture::TearDown() {
  {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(m_connection);
}

void DbFixture::Login(OraSession& session) {
  const OraLoginResult result =
      OraLogin(session, ConnectId(), u"LEGE"_s, QString::fromUtf8(Password()));
  ASSERT_EQ(result.kind, OraLoginResult::kOpen);
}

void DbFixture::Sql(const QString& sql, const QVariantList& values) {
  QSqlQuery q(QSqlDatabase::database(m_connection, false));
  ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString() << " in " << sql.toStdString();
  for (const QVariant& v : values) q.addBindValue(v);
  ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << " in " << sql.toStdString();
}

QVariant DbFixture::Scalar(const QString& sql, const QVariantList& values) {
  QSqlQuery q(QSqlDatabase::database(m_connection, false));
  q.prepare(sql);
  for (const QVariant& v : values) q.addBindValue(v);
  if (!q.exec() || !q.next()) {
    ADD_FAILURE() << q.lastError().text().toStdString() << " in " << sql.toStdString();
    return {};
  }
  return q.value(0);
}
