#!/usr/bin/env python3
"""Checks a window screenshot for the game scene's widgets.

render_widgets.py PNG WIDTH HEIGHT SCENE_DIR SPEC

SPEC is JSON: "shown" lists object paths whose Image colour must fill their
rectangle (where no child widget draws over it), "hidden" paths whose colour
must not; "near" (optional) is an RGBA colour that must fill a good part of
the middle of the frame, as when a unit's own camera shows its arrival close
up.
Widgets count as shown for the layout, whatever the scene file starts them
as, so a panel opened at run time is found where it opens."""
import json
import sys
from pathlib import Path

from render_check import Scene, check_frame, fail, looks_like


def show(scene, path):
    while path:
        scene.objects[path]["active"] = True
        path = scene.objects[path]["parent"]


def share(rows, rect, color, others):
    x0, y0, x1, y1 = rect
    hits = total = 0
    for i in range(1, 10):
        for j in range(1, 10):
            x, y = x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * j / 10
            if any(a <= x <= c and b <= y <= d for a, b, c, d in others):
                continue  # a child draws here
            total += 1
            hits += looks_like(rows[int(y)][int(x)], color)
    return hits / total if total else 0.0


def main(png, width, height, scenes, spec):
    rows = check_frame(png, width, height)
    spec = json.loads(spec)
    scene = Scene(Path(scenes) / "main.json", Path(scenes) / "main_battle.json")
    for path in spec.get("shown", []) + spec.get("hidden", []):
        show(scene, path)
    rects = scene.widget_rects(width, height)
    for want, paths in ((True, spec.get("shown", [])), (False, spec.get("hidden", []))):
        for path in paths:
            color = scene.objects[path]["components"]["Image"]["color"]
            children = [r for p, r in rects.items() if p.startswith(path + "/")]
            part = share(rows, rects[path], color, children)
            if want and part < 0.6:
                fail(f"{path} should show {color} over its rectangle {[round(v) for v in rects[path]]}, "
                     f"but only {part:.0%} of it does")
            if not want and part > 0.3:
                fail(f"{path} should not be on screen, but {part:.0%} of its rectangle shows {color}")
    if "near" in spec:
        middle = [p for row in rows[height // 4:3 * height // 4:4] for p in row[width // 4:3 * width // 4:4]]
        part = sum(looks_like(p, spec["near"]) for p in middle) / len(middle)
        if part < 0.25:
            fail(f"the middle of the frame should show {spec['near']} close up, "
                 f"but only {part:.0%} of it does")
    print(f"render widgets: {png}: ok")


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    main(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5])
