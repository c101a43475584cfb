#pragma once

#include "db/orasession.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A new embedded clinic database in a temporary folder with one user, LEGE
// (number 7, password "riktig passord"), and a raw connection for fixture rows.
class DbFixture : public ::testing::Test {
 protected:
  static constexpr int kUserNumber = 7;
  static const char* Password() { return "riktig passord"; }

  void SetUp() override;
  void TearDown() override;

  QString ConnectId() const { return QStringLiteral("sqlite:") + m_path; }
  // Logs the session in as LEGE; fails the test otherwise.
  void Login(OraSession& session);
  // Runs fixture SQL on the raw connection (unqualified names need klinor.).
  void Sql(const QString& sql, const QVariantList& values = {});
  QVariant Scalar(const QString& sql, const QVariantList& values = {});

  QTemporaryDir m_dir;
  QString m_path;
  QString m_connection;
};
