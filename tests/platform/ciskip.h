#pragma once

#include <gtest/gtest.h>

#include <QString>

// Whether the tests run in continuous integration (CI=true), where every case
// is meant to run.
inline bool RunningInCi() { return qEnvironmentVariable("CI") == QLatin1String("true"); }

// Skips the running case and says why; under CI=true the skip is a failure, so
// a case that cannot run there never passes unseen.
#define LUMETRA_SKIP_OUTSIDE_CI(reason)                                           \
  do {                                                                           \
    if (RunningInCi()) GTEST_FAIL() << "cannot run, and CI=true: " << (reason);  \
    GTEST_SKIP() << (reason);                                                    \
  } while (false)
