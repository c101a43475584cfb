#!/usr/bin/env bash
# Cold start to the login dialog: starts Lumetra N times on an X display and
# measures until the dialog "Perimetri innlogg" is visible. Needs xdotool and a
# running X server (Xvfb with a window manager will do).
# Usage: bench/startup-to-login.sh PROFILE [RUNS]   (DISPLAY must be set)
set -euo pipefail
profile=$1
runs=${2:-10}
program=${LUMETRA_PROGRAM:-build/app/lumetra}
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  LUMETRA_PROFILE=$profile "$program" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name "Perimetri innlogg" >/dev/null 2>&1; do sleep 0.005; done
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000000 )) ms"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  sleep 0.3
done
