#!/usr/bin/env python3
"""Runs every golden script (tests/golden/NAME.gyrix) on the desktop build and
on the web build in Node, as tests/e2e/golden_state.sh does, and compares
what a player keeps: each battle's outcome, coins, level, board and special
tiles, and the settings store. Prints how far the units' positions differ
(the two builds' maths libraries round some functions differently in the
last digit, which a battle's collisions can grow until other units are
left standing). Exits 1 when a kept value differs.

    compare_golden.py DESKTOP_GYRIX WEB_GYRIX
"""
import json
import pathlib
import subprocess
import sys
import tempfile

KEPT = ("coins", "level", "board", "special")


def run(program, script):
    with tempfile.TemporaryDirectory() as data:
        out = subprocess.run([program, "--headless", "--scene", "main", "--seed", "7", "--data-dir", data],
                             stdin=open(script), capture_output=True, text=True, check=True).stdout
    return [json.loads(line) for line in out.splitlines()]


def positions(state):
    battle = state.get("battle", {})
    return [u["position"] for side in ("players", "enemies") for u in battle.get(side, [])]


def main():
    desktop, web = sys.argv[1], sys.argv[2]
    here = pathlib.Path(__file__).resolve().parents[2] / "tests" / "golden"
    failed = False
    for script in sorted(here.glob("*.gyrix")):
        a, b = run(desktop, script), run(web, script)
        problems, notes, spread = [], [], 0.0
        if len(a) != len(b):
            problems.append("%d lines on the desktop, %d on the web" % (len(a), len(b)))
        for i, (x, y) in enumerate(zip(a, b), 1):
            if "battle" not in x:  # a `prefs` line: the whole store
                if x != y:
                    problems.append("line %d: the settings differ" % i)
                continue
            for key in KEPT:
                if x.get(key) != y.get(key):
                    problems.append("line %d: %s %r on the desktop, %r on the web" % (i, key, x.get(key), y.get(key)))
            ox, oy = x["battle"].get("outcome"), y["battle"].get("outcome")
            if ox != oy:
                problems.append("line %d: outcome %r on the desktop, %r on the web" % (i, ox, oy))
            px, py = positions(x), positions(y)
            if len(px) != len(py):
                notes.append("line %d: %d units on the field on the desktop, %d on the web" % (i, len(px), len(py)))
            else:
                for p, q in zip(px, py):
                    spread = max(spread, max(abs(u - v) for u, v in zip(p, q)))
        print("%s: %s; positions differ by up to %.3g m%s" % (
            script.stem, "; ".join(problems) or "same outcome, coins, level, board and settings", spread,
            "".join("; " + n for n in notes)))
        failed = failed or bool(problems)
    sys.exit(1 if failed else 0)


main()
