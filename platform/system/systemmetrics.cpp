/*
 * Scales fixed base values by the primary screen's pixel ratio, rounded: 75 at 1.5 gives 113.
 * Without a screen the ratio is 1; an unknown metric gives 0.
 */
#include "platform/system/systemmetrics.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

int GetSystemMetrics(int metric) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double ratio = screen ? screen->devicePixelRatio() : 1.0;
  switch (metric) {
    case SM_CYICON: return static_cast<int>(std::lround(32 * ratio));
    case SM_CYICONSPACING: return static_cast<int>(std::lround(75 * ratio));
    default: return 0;
  }
}
