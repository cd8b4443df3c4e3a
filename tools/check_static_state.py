#!/usr/bin/env python3
"""Fails when the product code holds state outside the engine: a global, a
static member or a function-local static that can change. State of a run
belongs in the engine (engine.context<T>()), so that engines can run side by
side.

It reads what the compiler made rather than the sources: every object file
that BUILD_DIR (a build with debug information) makes from the product's
sources (every folder but tests/, bench/ and fuzz/), as compile_commands.json
lists them, is searched for data objects in writable sections (.data, .bss
and their thread-local forms); the debug information then says where each
was declared and whether its type is const. A const object that is merely
initialised at start-up (a table of names, say) is fine, unless it points to
or refers to what is not const (a const unique_ptr to a vector the code
fills); anything else declared in this repository is reported with its file
and line. A build that gives it no object file to read is an error, not a
pass.

Usage: check_static_state.py [--root DIR] BUILD_DIR
  --root DIR  the sources' tree (default: this repository)
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Everything else in the tree is the product; tests, benchmarks and fuzz
# targets may keep their own counters.
NOT_PRODUCT = ("tests/", "bench/", "fuzz/", "../")
WRITABLE = re.compile(r"^\.(data|bss|tdata|tbss)(\.|$)")
# What may change and still is not state of a run: the per-thread pointers by
# which the engine finds itself (the engines alive on a thread and the scopes
# open on it, the copy in progress on a thread), and the process's log, which says where lines go
# (standard error, a file, a test's capture) for every engine alike and is
# guarded by its own lock.
ALLOWED = {
    ("engine/core/Engine.cpp", "threadEngines"),
    ("engine/core/Engine.cpp", "threadScopes"),
    ("engine/core/Object.cpp", "current_"),
    ("engine/core/Log.cpp", "log"),
}


def in_product(path):
    return path != ".." and not path.startswith(NOT_PRODUCT)


def objects(build_dir):
    """The object files the build makes from the product's sources."""
    listing = os.path.join(build_dir, "compile_commands.json")
    if not os.path.isfile(listing):
        return
    with open(listing, encoding="utf-8") as f:
        commands = json.load(f)
    for c in commands:
        source = os.path.relpath(os.path.realpath(os.path.join(c["directory"], c["file"])), ROOT)
        args = c["arguments"] if "arguments" in c else shlex.split(c["command"])
        if in_product(source) and "-o" in args:
            yield os.path.join(c["directory"], args[args.index("-o") + 1])


def writable_symbols(obj):
    """(mangled name, section) of the data objects in writable sections."""
    out = subprocess.run(["objdump", "-t", "-w", obj], capture_output=True, text=True).stdout
    for line in out.splitlines():
        parts = line.split()
        # address flags... section size name
        if len(parts) < 5 or not re.fullmatch(r"[0-9a-f]{16}", parts[0]):
            continue
        name, section = parts[-1], parts[-3]
        if not WRITABLE.match(section) or name.startswith((".", "DW.ref.", "_ZGV")):
            continue
        if "O" not in parts[1:-3] and not section.startswith(".t"):
            continue
        yield name, section


def declarations(obj, names):
    """Variables of static storage with these plain names: their file, line, type."""
    out = subprocess.run(["llvm-dwarfdump"] + ["--name=" + n for n in sorted(names)] + [obj],
                         capture_output=True, text=True).stdout
    found, entry, offsets = {}, None, {}

    def finish(e):
        if not e:
            return
        if "declaration" in e and e["declaration"] in offsets:
            base = offsets[e["declaration"]]
            for key in ("name", "linkage", "file", "line", "type"):
                e.setdefault(key, base.get(key))
        if "location" in e:
            for key in (e.get("linkage"), e.get("name")):
                if key:
                    found.setdefault(key, []).append(e)

    for line in out.splitlines():
        head = re.match(r"^(0x[0-9a-f]+):\s+DW_TAG_(\w+)", line)
        if head:
            finish(entry)
            entry = {"offset": head.group(1)} if head.group(2) == "variable" else None
            if entry is not None:
                offsets[head.group(1)] = entry
            continue
        if entry is None:
            continue
        attr = re.match(r'^\s+DW_AT_(\w+)\s+\((.*)\)$', line)
        if not attr:
            continue
        key, value = attr.groups()
        if key == "name":
            entry["name"] = value.strip('"')
        elif key == "linkage_name":
            entry["linkage"] = value.strip('"')
        elif key == "decl_file":
            entry["file"] = value.strip('"')
        elif key == "decl_line":
            entry["line"] = int(value)
        elif key == "type":
            entry["type"] = value.split('"', 1)[1].rstrip('"') if '"' in value else value
        elif re.match(r'0x[0-9a-f]+ "', value):
            # Another entry it refers to by name: for a static member defined
            # outside its class, the declaration inside the class.
            entry["declaration"] = value.split()[0]
        elif key == "location" and ("DW_OP_addr" in value or "tls_address" in value):
            entry["location"] = True
    finish(entry)
    return found


def demangle(names):
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True,
                         text=True).stdout.splitlines()
    return dict(zip(names, out))


def is_const(type_name):
    # "const T", or "ns::const T" as the debug information spells some
    head = (type_name or "").split("<")[0]
    return bool(re.search(r"(^|::)const\b", head))


# Types that lead to another object: that object changes even when they are const.
POINTERS = re.compile(r"^(?:const\s+)?(?:\w+::)*?(?:const\s+)?std::(?:__\d+::)?"
                      r"(?:unique_ptr|shared_ptr|weak_ptr|reference_wrapper|span)<")


def first_argument(type_name):
    """The first template argument of `name<...>`."""
    start = type_name.index("<") + 1
    depth = 0
    for i in range(start, len(type_name)):
        c = type_name[i]
        if c == "<":
            depth += 1
        elif c == ">" and depth == 0 or c == "," and depth == 0:
            return type_name[start:i].strip()
        elif c == ">":
            depth -= 1
    return type_name[start:].strip()


def points_to_mutable(type_name):
    """True when the object, const itself, leads to an object that is not:
    T *const, T &, a smart pointer, reference wrapper or span of non-const T."""
    t = (type_name or "").strip()
    if t.endswith("&"):
        return not is_const(t[:-1].strip()) and not t[:-1].strip().endswith("const")
    pointer = re.fullmatch(r"(.*?)\s*\*\s*const", t)
    if pointer:
        pointee = pointer.group(1).strip()
        return not is_const(pointee) and not pointee.endswith("const")
    if POINTERS.match(t):
        pointee = first_argument(t)
        return not is_const(pointee) and not pointee.endswith("const")
    return False


def main():
    global ROOT
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("--root", default=ROOT)
    parser.add_argument("build_dir")
    args = parser.parse_args()
    ROOT = os.path.realpath(args.root)
    build_dir = args.build_dir
    problems, checked, read = [], 0, 0
    for obj in sorted(objects(build_dir)):
        if not os.path.isfile(obj):
            problems.append("%s: not built; build BUILD_DIR first" % obj)
            continue
        read += 1
        symbols = list(writable_symbols(obj))
        if not symbols:
            continue
        names = demangle([n for n, _ in symbols])
        shorts = {m: re.sub(r"\[abi:\w+\]", "", names.get(m, m)).split("::")[-1]
                  for m, _ in symbols}
        decls = declarations(obj, set(shorts.values()))
        for mangled, section in symbols:
            pretty, short = names.get(mangled, mangled), shorts[mangled]
            candidates = decls.get(mangled) or decls.get(short) or []
            ours = [d for d in candidates if d.get("file", "").startswith(ROOT + "/")]
            if not ours:
                continue  # a library's own (a header of Bullet, say)
            for d in ours:
                file = os.path.relpath(d["file"], ROOT)
                if not in_product(file) or (file, short) in ALLOWED:
                    continue
                checked += 1
                type_name = d.get("type", "")
                if (is_const(type_name) and not section.startswith(".t")
                        and not points_to_mutable(type_name)):
                    continue
                problems.append("%s:%s: '%s' (%s) can change outside the engine" %
                                (file, d.get("line", "?"), pretty, type_name or "?"))
    if read == 0:
        problems.append("no object file of the product read from %s: is it a build "
                        "(with compile_commands.json) of this tree?" % build_dir)
    for p in sorted(set(problems)):
        print(p)
    if problems and checked:
        print("state of a run belongs in the engine: engine.context<T>(), or "
              "RunInstance<T> for a static instance (see README, 'State of a run')")
    if problems:
        return 1
    print("static state: none outside the engine (%d static objects, all constant)" % checked)
    return 0


if __name__ == "__main__":
    sys.exit(main())
