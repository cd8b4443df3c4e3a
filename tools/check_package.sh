#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it into a scratch
# root and plays a headless script with the unpacked binary from a folder
# outside the source tree, so that the package carries everything the game
# reads. Usage: tools/check_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) ||
  { echo "package: cpack failed:"; tail -20 "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/*.deb)
for library in libsqlite3 libmimalloc; do
  dpkg-deb --field "$deb" Depends | grep -q "$library" ||
    { echo "package: $library is not declared: $(dpkg-deb --field "$deb" Depends)"; exit 1; }
done
dpkg-deb -x "$deb" "$scratch/root"
for f in usr/bin/gyrix usr/share/gyrix/scenes/main.json usr/share/gyrix/fonts/DejaVuSans.ttf \
         usr/share/applications/gyrix.desktop usr/share/icons/hicolor/256x256/apps/gyrix.png; do
  [ -e "$scratch/root/$f" ] || { echo "package: $f is missing"; exit 1; }
done

cd "$scratch"
out=$(env -u GYRIX_SCENE_DIR -u GYRIX_DATA_ROOT "$scratch/root/usr/bin/gyrix" --headless --scene main \
        --data-dir "$scratch/data" 2>"$scratch/stderr.log" <<'SCRIPT'
pref Coins 100000
advance 0.5
call DailyReward.CloseDialog
tap spawnBtn
state
SCRIPT
) || { echo "package: the installed game failed:"; tail -5 "$scratch/stderr.log"; exit 1; }
echo "$out" | python3 -c '
import json, sys
state = json.loads(sys.stdin.read())
assert state["scene"] == "main" and state["board"].count(1) == 4, state
'
echo "package: ok ($(basename "$deb"))"
