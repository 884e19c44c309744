#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The browser face's download size and time to ready beside a bare page (see
# bench/web_size_and_ready.mjs); builds the page first.
set -euo pipefail
cd "$(dirname "$0")/.."
make --no-print-directory web >/dev/null
(cd web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
node bench/web_size_and_ready.mjs build-web "${RUNS:-15}"
