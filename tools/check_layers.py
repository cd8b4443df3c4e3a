#!/usr/bin/env python3
"""Prints the include graph between the engine's modules and the layers above
them, and fails on an edge the layering does not allow: a module or layer may
include only what lies below it (ALLOWED, closed transitively), and nobody
outside a module includes its internal/ headers. The build enforces the
engine's edges through include roots; this check covers the rest (game must
not reach ads/ past the hub's facade, the ad managers see the hub's state and
trackers but never its facade) and keeps the picture readable."""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Each unit's direct allowed dependencies.
ALLOWED = {
    "engine/core": [],
    "engine/store": ["engine/core"],
    "engine/scene_format": ["engine/core"],
    "engine/haptics": ["engine/core"],
    "engine/script": ["engine/core"],
    "engine/physics": ["engine/scene_format"],
    "engine/audio": ["engine/scene_format"],
    "engine/visuals": ["engine/scene_format"],
    "engine/navigation": ["engine/physics"],
    "engine/ui": ["engine/physics"],
    "engine/systems": ["engine/store", "engine/navigation", "engine/audio", "engine/ui",
                       "engine/visuals", "engine/haptics", "engine/script"],
    "sdk": ["engine/systems"],
    "hub/state": ["sdk"],
    "hub/analytics": ["hub/state"],
    "ads": ["hub/analytics"],
    "hub": ["ads"],
    "game": ["hub"],
    "scenes": ["game", "hub"],
    "render": ["engine/systems", "sdk"],
    "sim": ["scenes", "game"],
    "app": ["sim", "scenes", "render", "game", "hub", "ads", "sdk", "engine/systems"],
}
UNITS = sorted(ALLOWED, key=len, reverse=True)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def closure(unit, seen=None):
    seen = set() if seen is None else seen
    for dep in ALLOWED[unit]:
        if dep not in seen:
            seen.add(dep)
            closure(dep, seen)
    return seen


def unit_of(path):
    for unit in UNITS:
        if path == unit or path.startswith(unit + "/"):
            return unit
    return None


def main():
    edges, problems = {}, []
    for top in ["engine", "sdk", "hub", "ads", "game", "scenes", "sim", "render", "app"]:
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                file = os.path.relpath(os.path.join(folder, name), ROOT)
                source = unit_of(file)
                with open(os.path.join(ROOT, file), encoding="utf-8") as text:
                    for number, line in enumerate(text, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        included = match.group(1)
                        local = os.path.normpath(os.path.join(os.path.dirname(file), included))
                        target = included if unit_of(included) else local
                        dest = unit_of(target)
                        if dest is None:
                            continue
                        where = "%s:%d includes %s" % (file, number, included)
                        if "/internal/" in target and dest != source:
                            problems.append(where + ": internal to " + dest)
                        if dest == source:
                            continue
                        edges[(source, dest)] = edges.get((source, dest), 0) + 1
                        if dest not in closure(source):
                            problems.append(where + ": %s may not depend on %s" % (source, dest))
    print("include graph (from -> to: includes):")
    for (source, dest), count in sorted(edges.items()):
        print("  %-20s -> %-20s %d" % (source, dest, count))
    for problem in problems:
        print("layering: " + problem)
    if problems:
        return 1
    print("layering: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
