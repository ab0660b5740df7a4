#!/usr/bin/env bash
# Installs what the game needs, builds it and starts the game in an 800 x 600 window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh play
exec build/out/orvane_800x600
