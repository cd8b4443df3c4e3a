#!/usr/bin/env python3
"""Counts, per product folder, the places that find the engine through the
calling thread instead of being handed one, and fails when a folder has more
than its baseline. Code that holds an engine (a component's engine(), a
stand-in's engine_) passes it on; the thread's engine is for the few entry
points that have none, and for the names the game and the hub are called by.

A thread look-up is any of:
  - Engine::current() or Engine::running();
  - T::get(), T::Instance() or T::use(...) of a type whose header declares
    one of them static without an Engine parameter (the run's services, the
    SDK bindings, the singletons), also a bare Instance() inside its type;
  - a read of a RunInstance or PerRun member (T::instance->..., `if
    (T::instance)`, _Instance.get(), _Instance.find()) other than get(engine),
    find(engine) and set(engine, ...).

Usage: check_engine_lookups.py [--root DIR] [--list FOLDER]
  --root  the tree to scan (default: this repository)
  --list  also print every look-up found in FOLDER, file:line
"""
import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

FOLDERS = ["engine", "sdk", "hub", "ads", "game", "scenes", "sim", "render", "app"]

# The most look-ups each folder may hold. Lower a figure when a change
# removes some; raising one needs a reason in the commit.
BASELINE = {
    "engine": 5,
    "sdk": 6,
    "hub": 23,
    "ads": 8,
    "game": 1,
    "scenes": 0,
    "sim": 0,
    "render": 0,
    "app": 0,
}

# Types whose static get() is one per process, not per engine.
PROCESS_WIDE = {"Log"}

STATIC_ACCESSOR = re.compile(r"\bstatic\s+[\w:<>]+\s*[&*]\s*(get|Instance)\s*\(\s*\)\s*;")
STATIC_USE = re.compile(r"\bstatic\s+void\s+use\s*\(\s*std::unique_ptr<")
RUN_MEMBER = re.compile(r"\bstatic\s+constexpr\s+(?:RunInstance|PerRun)<\w+>\s+(\w+)\s*\{\s*\}")
ENGINE_CALL = re.compile(r"\bEngine::(?:current|running)\s*\(\s*\)(?!\s*\{)")
# A string or character literal, or a comment: blanked before matching.
NOISE = re.compile(r'"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'|//[^\n]*|/\*.*?\*/', re.S)


def blank(match):
    return re.sub(r"[^\n]", " ", match.group(0))


def sources(root, folder):
    for where, _, files in os.walk(os.path.join(root, folder)):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                yield os.path.join(where, name)


def read(path):
    with open(path, encoding="utf-8") as text:
        return NOISE.sub(blank, text.read())


def accessors(root):
    """The types with an engine-less static accessor, and the names of the
    RunInstance/PerRun members by their owning type. One type per header,
    named as the file."""
    types, members = set(), {}
    for folder in FOLDERS:
        for path in sources(root, folder):
            if not path.endswith(".h"):
                continue
            owner = os.path.splitext(os.path.basename(path))[0]
            text = read(path)
            if (STATIC_ACCESSOR.search(text) or STATIC_USE.search(text)) and owner not in PROCESS_WIDE:
                types.add(owner)
            for name in RUN_MEMBER.findall(text):
                members.setdefault(owner, set()).add(name)
    return types, members


def patterns(types, members):
    found = [ENGINE_CALL]
    if types:
        names = "|".join(sorted(types))
        # A call, not the definition (`T* T::Instance() {`).
        found.append(re.compile(r"\b(?:%s)::(?:get|Instance)\s*\(\s*\)(?!\s*(?:const\s*)?\{)" % names))
        found.append(re.compile(r"\b(?:%s)::use\s*\((?!\s*std::unique_ptr)" % names))
        found.append(re.compile(r"(?<![\w:.>*&])(?<![*&] )Instance\s*\(\s*\)(?!\s*(?:const\s*)?\{)"))
    for owner, names in sorted(members.items()):
        for name in sorted(names):
            # Qualified: anything but get(engine), find(engine) and set(engine, ...).
            found.append(re.compile(r"\b%s::%s\b(?!\s*\.\s*(?:(?:get|find)\s*\(\s*[^)\s]|set\s*\())" % (owner, name)))
    for name in sorted(set().union(*members.values())):
        # Inside the type: an engine-less get() or find(), or an arrow.
        found.append(re.compile(r"(?<![\w:])%s\s*(?:\.\s*(?:get|find)\s*\(\s*\)|->)" % name))
    return found


def count(root, folder, found):
    hits = []
    for path in sources(root, folder):
        text = read(path)
        for pattern in found:
            for match in pattern.finditer(text):
                line = text.count("\n", 0, match.start()) + 1
                hits.append((os.path.relpath(path, root), line, match.group(0).strip()))
    return sorted(hits)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=ROOT)
    parser.add_argument("--list", action="append", default=[])
    args = parser.parse_args()
    types, members = accessors(args.root)
    found = patterns(types, members)
    problems, scanned = [], 0
    print("engine look-ups through the thread (folder: found / most allowed):")
    for folder in FOLDERS:
        files = list(sources(args.root, folder))
        scanned += len(files)
        hits = count(args.root, folder, found)
        allowed = BASELINE.get(folder, 0)
        note = ""
        if len(hits) > allowed:
            problems.append("%s has %d, more than %d: pass the engine where one is at hand "
                            "(engine(), engine_); --list %s shows them" % (folder, len(hits), allowed, folder))
            note = "  <- more than allowed"
        elif len(hits) < allowed:
            note = "  (lower its baseline to %d)" % len(hits)
        print("  %-8s %4d / %d%s" % (folder, len(hits), allowed, note))
        if folder in args.list:
            for path, line, text in hits:
                print("    %s:%d: %s" % (path, line, text))
    if scanned == 0:
        problems.append("no sources under " + args.root)
    for problem in problems:
        print("engine look-ups: " + problem)
    if problems:
        return 1
    print("engine look-ups: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
