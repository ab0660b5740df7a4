#!/usr/bin/env bash
# Sets everything up and runs every test: unit tests on the headless platform and end-to-end tests under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cd build
# The soak runs a tenth of its length here; CI runs it whole under the sanitizers.
ORVANE_SOAK_FRAMES=${ORVANE_SOAK_FRAMES:-100000} ctest --output-on-failure -j"$(nproc)" --timeout 900
