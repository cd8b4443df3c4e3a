#!/usr/bin/env bash
# Kills the game at random moments while it buys and drags, and checks the
# stored board after every kill (see kill_during_play.py). GYRIX_KILLS sets
# the number of kills; the default keeps the run within half a minute.
set -euo pipefail
python3 "$(dirname "$0")/kill_during_play.py" "$1" --kills "${GYRIX_KILLS:-150}"
