#!/usr/bin/env bash
# Cold start to the login dialog: starts Lumetra N times on an X display and
# measures until the login dialog is visible, whatever the language of the user
# interface (its caption in Norwegian or in any catalogue of res/translations).
# Needs xdotool and a running X server (Xvfb with a window manager will do).
# Usage: bench/startup-to-login.sh PROFILE [RUNS]   (DISPLAY must be set)
# A run that shows no login within LUMETRA_LOGIN_BOUND_S seconds (default 30), or
# whose program ends first, stops the script with an error.
set -euo pipefail
repo=$(dirname "$0")/..
profile=$1
runs=${2:-10}
program=${LUMETRA_PROGRAM:-build/app/lumetra}
bound_s=${LUMETRA_LOGIN_BOUND_S:-30}
captions="Perimetri innlogg"
for catalogue in "$repo"/res/translations/*.ts; do
  caption=$(python3 - "$catalogue" <<'PY'
import sys, xml.etree.ElementTree as ET
for m in ET.parse(sys.argv[1]).getroot().iter('message'):
    if m.findtext('source') == 'Perimetri innlogg' and m.findtext('translation'):
        print(m.findtext('translation'))
PY
)
  [ -n "$caption" ] && captions="$captions|$caption"
done
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  deadline=$(( start + bound_s * 1000000000 ))
  LUMETRA_PROFILE=$profile "$program" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --pid "$pid" --name "^($captions)\$" >/dev/null 2>&1; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "the program ended before its login dialog showed" >&2
      exit 1
    fi
    if [ "$(date +%s%N)" -gt "$deadline" ]; then
      echo "no login dialog within ${bound_s} s" >&2
      kill "$pid"
      wait "$pid" 2>/dev/null || true
      exit 1
    fi
    sleep 0.005
  done
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000000 )) ms"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  sleep 0.3
done
