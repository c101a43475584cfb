// Test main: every test runs with a real QApplication on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir runtime;  // owner-only, as a runtime folder is; one per test process
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  // The tests read the Norwegian source texts unless a test chooses a language: an
  // English locale of the machine gives way to the neutral one.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (qgetenv(name).startsWith("en")) qputenv(name, "C.UTF-8");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
