// Writes the program icon into an icon theme tree: DIR/NxN/apps/lumetra.png.
#include "res/icons.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s THEME-DIR\n", argv[0]);
    return 2;
  }
  // A QPixmap needs a QGuiApplication, so this comes before the first icon is drawn.
  QGuiApplication app(argc, argv);
  const QString root = QString::fromLocal8Bit(argv[1]);
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString dir = root + QStringLiteral("/%1x%1/apps").arg(size);
    // mkpath also succeeds for an existing directory, so a second run overwrites the icons. A
    // failure stops at that size and leaves the smaller ones written.
    if (!QDir().mkpath(dir) || !ProgramIconPixmap(size).save(dir + QStringLiteral("/lumetra.png"), "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(dir));
      return 1;
    }
  }
  return 0;
}
