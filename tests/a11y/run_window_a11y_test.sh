#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs window_a11y_test.py the way a screen reader user's desktop runs the
# program: a display of its own (Xvfb, a free number: tests run in
# parallel), openbox as the window manager, and a D-Bus session of its own in
# which the accessibility bus (at-spi2-core) starts on demand. Everything it
# starts ends with it.
#
#   run_window_a11y_test.sh ZYM11 MEMTREL
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
for tool in xvfb-run dbus-run-session openbox xdotool /usr/libexec/at-spi-bus-launcher; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "window_a11y: $tool is missing (scripts/install-deps installs it)" >&2
    exit 1
  fi
done
# Debian's pyatspi belongs to the system's Python.
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  echo "window_a11y: python3-pyatspi is missing (scripts/install-deps installs it)" >&2
  exit 1
fi

# The program is killed when the test is done; what a sanitizer build would
# report of memory still held then is no finding.
export ASAN_OPTIONS=detect_leaks=0
unset QT_QPA_PLATFORM

exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  dbus-run-session -- bash -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    trap "kill $wm 2>/dev/null; wait $wm 2>/dev/null" EXIT
    # Time for the window manager to take the screen.
    sleep 1
    /usr/bin/python3 "$0" "$@"
  ' "$here/window_a11y_test.py" "$@"
