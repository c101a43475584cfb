#pragma once

#include <QFileIconProvider>

// Icons and type names of files judged by their names alone. Qt's own provider
// opens a file to read its first bytes when the name does not settle its type.
class NameOnlyIconProvider : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override;
  QString type(const QFileInfo& info) const override;
};
