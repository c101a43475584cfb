#pragma once

#include <QObject>

// Keeps every file system model of the process (those of the file dialogs, Qt's
// own included, and of their completers) from opening the files it lists. Qt's
// icon provider opens a file to guess its type, and on Linux a process that
// closes any descriptor of a file loses all its POSIX locks on that file: a file
// dialog shown on the clinic file's folder would release SQLite's locks on the
// file and its -wal and -shm, and another workstation would then take the file
// as unused. Each model gets an icon provider that judges by name alone before
// the first listing reaches it, and dialogs are Qt's, never a desktop's dialog
// that runs inside the process.
class FileModelGuard : public QObject {
 public:
  // Once per application; later calls do nothing.
  static void Install();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using QObject::QObject;
};
