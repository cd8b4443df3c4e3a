#!/usr/bin/env python3
"""Prints the include graph between the engine's modules and the layers above
them, and fails where the code goes against the layering:

- a file includes, or reaches through the headers it includes, a layer that
  its own layer may not use (ALLOWED, passed on upwards; BEHIND, not passed
  on), with the chain of includes that gets there;
- a file outside a module includes the module's internal/ headers (a test
  may);
- a file with sources lies in no layer (every folder is checked, tests,
  bench and fuzz included);
- the rules themselves go round in a circle.

The build enforces most of this through include roots; this check also
covers what they cannot (the headers of a layer behind the facade, the
test folders) and keeps the picture readable.

Usage: check_layers.py [--root DIR] [--mermaid]
  --root DIR  check the tree at DIR (default: this repository)
  --mermaid   print only the include graph between the product's layers (the
              engine as one), as a Mermaid flowchart; docs/architecture.md
              holds it
"""
import argparse
import os
import re
import sys

# Each layer's direct dependencies. A layer may include what these are and
# what they pass on: their own dependencies, all the way down.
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
    "engine/install": ["engine/store", "engine/navigation", "engine/audio", "engine/ui",
                       "engine/visuals", "engine/haptics", "engine/script"],
    "sdk": ["engine/install"],
    "hub/state": ["sdk"],
    "hub/analytics": ["hub/state"],
    "ads": ["hub/analytics"],
    "hub": ["hub/analytics"],
    "game": ["hub"],
    "scenes": ["game", "hub"],
    "render": ["engine/install", "sdk"],
    "sim": ["scenes", "game"],
    "app": ["sim", "scenes", "render", "game", "hub", "ads", "sdk", "engine/install"],
    # Not the product: benchmarks build on the app and share the tests'
    # fixtures (a battle scene, a temporary folder) rather than copy them;
    # fuzz targets build on the app.
    "bench": ["app", "tests"],
    "fuzz": ["app"],
    "tests": [],  # tests may include anything: see ANYTHING
}
# What a layer may use for itself without passing it on: the facade drives the
# ad managers, and the layers above it reach the services only through it.
BEHIND = {
    "hub": ["ads"],
}
ANYTHING = {"tests"}
NOT_PRODUCT = {"tests", "bench", "fuzz"}
UNITS = sorted(ALLOWED, key=len, reverse=True)
SOURCE = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc")
SKIP = {".git", "build", "node_modules"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def passed_on(unit, seen):
    for dep in ALLOWED[unit]:
        if dep not in seen:
            seen.add(dep)
            passed_on(dep, seen)
    return seen


def reach(unit):
    """The layers a file of `unit` may include or reach."""
    if unit in ANYTHING:
        return set(ALLOWED)
    seen = set()
    for dep in ALLOWED[unit] + BEHIND.get(unit, []):
        seen.add(dep)
        passed_on(dep, seen)
    return seen


def rule_circle():
    """A circle in the rules (as a list of layers), or None."""
    state = {}

    def visit(unit, path):
        state[unit] = "open"
        for dep in ALLOWED[unit] + BEHIND.get(unit, []):
            if state.get(dep) == "open":
                return path[path.index(dep):] + [dep] if dep in path else path + [dep]
            if dep not in state:
                found = visit(dep, path + [dep])
                if found:
                    return found
        state[unit] = "done"
        return None

    for unit in sorted(ALLOWED):
        if unit not in state:
            found = visit(unit, [unit])
            if found:
                return found
    return None


def unit_of(path):
    for unit in UNITS:
        if path == unit or path.startswith(unit + "/"):
            return unit
    return None


def sources(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIP and not d.startswith("build"))
        for name in sorted(files):
            if name.endswith(SOURCE):
                yield os.path.relpath(os.path.join(folder, name), root)


def resolve(root, file, included):
    """The tree's file that `#include "included"` in `file` names, or the
    path it would have (by its layer's prefix) when it is not in the tree."""
    unit = unit_of(file)
    for base in (os.path.dirname(file), "", unit or ""):
        candidate = os.path.normpath(os.path.join(base, included))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return included if unit_of(included) else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--mermaid", action="store_true")
    args = parser.parse_args()
    root = args.root

    problems = []
    circle = rule_circle()
    if circle:
        problems.append("the rules go round in a circle: " + " -> ".join(circle))

    # file -> [(line, included text, resolved path)]
    includes = {}
    for file in sources(root):
        if unit_of(file) is None:
            problems.append("%s: in no layer; give its folder one in ALLOWED" % file)
            continue
        found = []
        with open(os.path.join(root, file), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if match:
                    target = resolve(root, file, match.group(1))
                    if target is not None:
                        found.append((number, match.group(1), target))
        includes[file] = found

    edges = {}
    for file, found in includes.items():
        source = unit_of(file)
        may = reach(source)
        for number, included, target in found:
            dest = unit_of(target)
            if dest is None:
                continue
            where = "%s:%d includes %s" % (file, number, included)
            if "/internal/" in target and dest != source and source not in ANYTHING:
                problems.append(where + ": internal to " + dest)
            if dest == source:
                continue
            edges[(source, dest)] = edges.get((source, dest), 0) + 1
            if dest not in may:
                if dest in NOT_PRODUCT and source not in NOT_PRODUCT:
                    problems.append(where + ": the product never includes " + dest + "/")
                else:
                    problems.append(where + ": %s may not depend on %s" % (source, dest))

    # Through any path: the headers a file includes bring in what they include.
    reported = set()
    for file in sorted(includes):
        source = unit_of(file)
        may = reach(source) | {source}
        parent = {file: None}
        queue = [file]
        while queue:
            current = queue.pop(0)
            for _, _, target in includes.get(current, []):
                if target in parent or target not in includes:
                    continue
                parent[target] = current
                dest = unit_of(target)
                if dest not in may:
                    # A direct include is reported above; a chain once per
                    # pair of layers and header that leads there.
                    chain = [target]
                    while parent[chain[-1]] is not None:
                        chain.append(parent[chain[-1]])
                    chain.reverse()
                    key = (source, dest, chain[1])
                    if len(chain) > 2 and key not in reported:
                        reported.add(key)
                        problems.append("%s reaches %s through %s: %s may not depend on %s" %
                                        (file, target, " -> ".join(chain[1:-1]), source, dest))
                    continue
                queue.append(target)

    if args.mermaid:
        # The product's layers, the engine's modules as one.
        shown = sorted({(outer(source), outer(dest)) for source, dest in edges
                        if source not in NOT_PRODUCT and outer(source) != outer(dest)})
        print("flowchart TD")
        for source, dest in shown:
            print('  %s["%s/"] --> %s["%s/"]' % (node(source), source, node(dest), dest))
        return 1 if problems else 0

    print("include graph (from -> to: includes):")
    for (source, dest), count in sorted(edges.items()):
        print("  %-20s -> %-20s %d" % (source, dest, count))
    for problem in problems:
        print("layering: " + problem)
    if problems:
        return 1
    print("layering: ok")
    return 0


def outer(unit):
    return "engine" if unit.startswith("engine/") else unit


def node(unit):
    return unit.replace("/", "_")


if __name__ == "__main__":
    sys.exit(main())
