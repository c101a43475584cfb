#include "platform/framework/filemodelguard.h"

#include "platform/framework/nameonlyiconprovider.h"

#include <QApplication>
#include <QEvent>
#include <QFileSystemModel>

void FileModelGuard::Install() {
  QCoreApplication* app = QCoreApplication::instance();
  static QCoreApplication* guarded = nullptr;
  if (!app || guarded == app) return;
  guarded = app;
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  app->installEventFilter(new FileModelGuard(app));
}

bool FileModelGuard::eventFilter(QObject* watched, QEvent* event) {
  // A model learns of a folder's files through queued calls from its gatherer
  // thread; the provider must be in place before the first one is handled.
  if (event->type() == QEvent::MetaCall) {
    static NameOnlyIconProvider provider;
    if (auto* model = qobject_cast<QFileSystemModel*>(watched); model && model->iconProvider() != &provider)
      model->setIconProvider(&provider);
  }
  return false;
}
