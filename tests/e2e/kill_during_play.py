#!/usr/bin/env python3
"""Kills the game at random moments while it buys and drags, and checks after
every kill that the board the settings store keeps is whole.

Every run plays a random script of purchases and drags on one data directory
and is killed with SIGKILL at a random moment; a second run then reads the
store back and checks it: it opens cleanly, the coins never rise, every slot
holds a level id from 0 to 25, the restored board has one unit per occupied
tile, and the board's mass (the sum of 2^(id-1), which moves, swaps and merges
keep) grew by exactly the units the spent coins paid for.
"""

import argparse
import json
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

TILES = 15
START_COINS = 2_000_000_000
TAPS_PER_RUN = 8  # keeps the coins far from running out over thousands of runs


def prices():
    """The unit prices of one level: 40000, then 30 % more per purchase."""
    price = 40000
    while True:
        yield price
        price = price + (price // 100) * 30


def units_paid_for(spent):
    """How many purchases spend exactly `spent` coins; None if no count does."""
    total, count = 0, 0
    for price in prices():
        if total == spent:
            return count
        if total > spent:
            return None
        total += price
        count += 1


def mass(board):
    return sum(1 << (level - 1) for level in board if level > 0)


class Game:
    def __init__(self, binary, data):
        self.binary = binary
        self.data = data
        self.stderr = os.path.join(data, "stderr.log")

    def command(self):
        return [self.binary, "--headless", "--scene", "main", "--data-dir", self.data]

    def run(self, script):
        with open(self.stderr, "w") as err:
            done = subprocess.run(self.command(), input=script, capture_output=False,
                                  stdout=subprocess.PIPE, stderr=err, text=True, timeout=60)
        return done.returncode, done.stdout

    def start(self, script_file):
        err = open(self.stderr, "w")
        process = subprocess.Popen(self.command() + ["--script", script_file],
                                   stdout=subprocess.DEVNULL, stderr=err)
        err.close()
        return process

    def errors(self):
        with open(self.stderr) as err:
            return [line.rstrip() for line in err if "Settings file" in line]


def play_script(rng):
    lines = ["advance 0.05"]
    taps = 0
    for _ in range(300):
        if taps < TAPS_PER_RUN and rng.random() < 0.1:
            lines.append("tap spawnBtn")
            taps += 1
        else:
            lines.append("drag tile:%d tile:%d" % (rng.randrange(TILES), rng.randrange(TILES)))
    return "\n".join(lines) + "\n"


def read_back(game):
    """The store as the next run finds it, or an error text."""
    code, out = game.run("advance 0.1\nstate\nprefs\n")
    if code != 0:
        return None, "the check run failed with exit code %d" % code
    if game.errors():
        return None, "the store reported: " + "; ".join(game.errors())
    try:
        state, prefs = [json.loads(line) for line in out.splitlines()]
    except ValueError:
        return None, "the check run printed no state: " + out[:200]
    return (state, prefs), None


def check(state, prefs, before):
    problems = []
    board = [prefs.get("FloorData%d" % i, 0) for i in range(TILES)]
    for key, value in prefs.items():
        if key.startswith(("FloorData", "SpecialData")) and not 0 <= value <= 25:
            problems.append("%s holds %d" % (key, value))
    if state["board"] != board:
        problems.append("restored board %s differs from the store %s" % (state["board"], board))
    units = sorted(unit["level"] for unit in state["battle"]["players"])
    if units != sorted(level for level in board if level > 0):
        problems.append("units %s on a board of %s" % (units, board))
    coins = prefs.get("Coins", 0)
    if coins > before["coins"]:
        problems.append("coins rose from %d to %d" % (before["coins"], coins))
    paid = units_paid_for(before["coins"] - coins)
    if paid is None:
        problems.append("%d coins spent match no number of purchases"
                        % (before["coins"] - coins))
    elif mass(board) != before["mass"] + paid:
        problems.append("mass %d, expected %d + %d units paid for"
                        % (mass(board), before["mass"], paid))
    return problems, {"coins": coins, "mass": mass(board)}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("binary")
    parser.add_argument("--kills", type=int, default=60)
    parser.add_argument("--seed", type=int, default=int(time.time()))
    args = parser.parse_args()
    rng = random.Random(args.seed)

    with tempfile.TemporaryDirectory(prefix="gyrix-kill-") as data:
        game = Game(args.binary, data)
        code, _ = game.run("pref Coins %d\nadvance 0.1\n" % START_COINS)
        found, error = read_back(game)
        if error:
            sys.exit("set-up: " + error)
        problems, before = check(*found, {"coins": START_COINS, "mass": 3})
        if problems:
            sys.exit("set-up: " + "; ".join(problems))

        # How long an uncut run takes, so that kills land anywhere in one.
        script_file = os.path.join(data, "play.gyrix")
        with open(script_file, "w") as f:
            f.write(play_script(rng))
        started = time.monotonic()
        game.start(script_file).wait()
        span = time.monotonic() - started
        found, error = read_back(game)
        if error:
            sys.exit("uncut run: " + error)
        problems, before = check(*found, before)
        if problems:
            sys.exit("uncut run: " + "; ".join(problems))

        kills = failures = runs = 0
        while kills < args.kills:
            runs += 1
            with open(script_file, "w") as f:
                f.write(play_script(rng))
            process = game.start(script_file)
            time.sleep(rng.uniform(0, span))
            process.send_signal(signal.SIGKILL)
            process.wait()
            kills += process.returncode == -signal.SIGKILL
            found, error = read_back(game)
            if error:
                failures += 1
                print("run %d: %s" % (runs, error))
                continue
            problems, after = check(*found, before)
            if problems:
                failures += 1
                print("run %d: %s" % (runs, "; ".join(problems)))
            before = after
        print("kill during play: %d runs, %d killed, %d failures (seed %d, board mass %d)"
              % (runs, kills, failures, args.seed, before["mass"]))
        sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
