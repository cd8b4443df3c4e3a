#!/usr/bin/env bash
# docs/scene-format.md is what `gyrix --describe-components` prints, so the
# reference designers read never drifts from the components' field tables.
set -euo pipefail
gyrix=$1
doc="$(cd "$(dirname "$0")/../../docs" && pwd)/scene-format.md"
printed=$(mktemp)
trap 'rm -f "$printed"' EXIT
"$gyrix" --describe-components >"$printed"
if ! diff -u "$doc" "$printed"; then
  echo "docs/scene-format.md differs from what the components declare; regenerate it with" >&2
  echo "  build/app/gyrix --describe-components > docs/scene-format.md" >&2
  exit 1
fi
