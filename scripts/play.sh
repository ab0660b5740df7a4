#!/usr/bin/env bash
# Sets everything up and starts the game in an 800 x 600 window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec build/out/orvane_800x600
