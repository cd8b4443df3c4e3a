#!/usr/bin/env python3
"""tools/check_layers.py on small trees, each with one fault put in on purpose:
the check must fail on it and name it, and pass on the tree without it."""
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
CHECK = os.path.join(REPO, "tools", "check_layers.py")

# A sound tree in the repository's shape: each file with what it includes.
TREE = {
    "engine/core/Object.h": [],
    "engine/physics/internal/World.h": ["engine/core/Object.h"],
    "engine/physics/Body.h": ["engine/core/Object.h"],
    "engine/physics/Body.cpp": ["engine/physics/Body.h", "engine/physics/internal/World.h"],
    "sdk/MaxSdk.h": ["engine/core/Object.h"],
    "hub/state/HubState.h": ["engine/core/Object.h", "sdk/MaxSdk.h"],
    "hub/analytics/FirebaseManager.h": ["hub/state/HubState.h"],
    "ads/RVManager.h": ["hub/state/HubState.h"],
    "ads/RVManager.cpp": ["ads/RVManager.h", "hub/analytics/FirebaseManager.h"],
    "hub/Quorvex.h": ["hub/state/HubState.h", "hub/analytics/FirebaseManager.h"],
    "hub/Quorvex.cpp": ["hub/Quorvex.h", "ads/RVManager.h"],
    "hub/HubInstall.cpp": ["hub/Quorvex.h", "ads/RVManager.h"],
    "game/GameManager.h": ["hub/Quorvex.h"],
    "game/GameManager.cpp": ["game/GameManager.h", "engine/physics/Body.h"],
    "app/App.cpp": ["game/GameManager.h", "ads/RVManager.h"],
    "tests/TempDir.h": [],
    "tests/game/GameManagerTest.cpp": ["tests/TempDir.h", "ads/RVManager.h",
                                       "engine/physics/internal/World.h"],
    "bench/BattleBench.cpp": ["tests/TempDir.h", "app/App.cpp"],
    "fuzz/SceneFuzz.cpp": ["app/App.cpp"],
}


def run(tree):
    with tempfile.TemporaryDirectory() as root:
        for path, included in tree.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write("#pragma once\n" + "".join('#include "%s"\n' % i for i in included))
        done = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True,
                              text=True)
        return done.returncode, done.stdout


def with_include(path, included):
    tree = dict(TREE)
    tree[path] = tree.get(path, []) + [included]
    return tree


class CheckLayers(unittest.TestCase):
    def test_a_sound_tree_passes(self):
        code, out = run(TREE)
        self.assertEqual(code, 0, out)
        self.assertIn("layering: ok", out)

    def test_the_repository_passes(self):
        done = subprocess.run([sys.executable, CHECK], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stdout)

    def test_each_fault_fails_and_is_named(self):
        cases = [
            ("the game past the facade to an ad manager",
             with_include("game/GameManager.cpp", "ads/RVManager.h"),
             "game/GameManager.cpp:4 includes ads/RVManager.h: game may not depend on ads"),
            ("a facade header that hands an ad manager to the game",
             with_include("hub/Quorvex.h", "ads/RVManager.h"),
             "reaches ads/RVManager.h through hub/Quorvex.h"),
            ("the product on a test's fixture",
             with_include("game/GameManager.cpp", "tests/TempDir.h"),
             "the product never includes tests/"),
            ("another module's internal header",
             with_include("game/GameManager.cpp", "engine/physics/internal/World.h"),
             "internal to engine/physics"),
            ("a folder with sources and no layer",
             dict(TREE, **{"extra/Tool.cpp": ["engine/core/Object.h"]}),
             "extra/Tool.cpp: in no layer"),
            ("a fuzz target on a test's fixture",
             with_include("fuzz/SceneFuzz.cpp", "tests/TempDir.h"),
             "fuzz may not depend on tests"),
            ("the engine on the game",
             with_include("engine/physics/Body.cpp", "game/GameManager.h"),
             "engine/physics may not depend on game"),
        ]
        for what, tree, message in cases:
            with self.subTest(what):
                code, out = run(tree)
                self.assertEqual(code, 1, out)
                self.assertIn(message, out)

    def test_the_architecture_page_shows_the_tree_as_it_is(self):
        with open(os.path.join(REPO, "docs", "architecture.md")) as f:
            page = f.read()
        # The layers' graph is the check's own.
        drawn = page.split("```mermaid\n", 1)[1].split("```", 1)[0]
        done = subprocess.run([sys.executable, CHECK, "--mermaid"], capture_output=True,
                              text=True)
        self.assertEqual(drawn, done.stdout,
                         "regenerate the graph: python3 tools/check_layers.py --mermaid")
        # Every folder it names exists: from the root, or (a bare name) somewhere.
        folders = set(re.findall(r"`([\w./]+/)`", page))
        self.assertIn("hub/state/", folders)
        everywhere = {name for _, dirs, _ in os.walk(REPO) for name in dirs}
        for folder in sorted(folders):
            with self.subTest(folder):
                if "/" in folder.rstrip("/"):
                    self.assertTrue(os.path.isdir(os.path.join(REPO, folder)), folder)
                else:
                    self.assertTrue(os.path.isdir(os.path.join(REPO, folder)) or
                                    folder.rstrip("/") in everywhere, folder)

    def test_rules_that_go_round_in_a_circle_fail(self):
        # The old rule let hub and ads include each other, so the game reached
        # the ad managers through the hub.
        sys.path.insert(0, os.path.dirname(CHECK))
        import check_layers
        self.assertIsNone(check_layers.rule_circle())
        saved = check_layers.ALLOWED["ads"]
        check_layers.ALLOWED["ads"] = saved + ["hub"]
        try:
            self.assertEqual(check_layers.rule_circle(), ["ads", "hub", "ads"])
        finally:
            check_layers.ALLOWED["ads"] = saved

    def test_every_facade_header_is_out_of_the_ad_managers_reach(self):
        # Every header of the hub's own folder, as the repository has it today.
        headers = sorted(n for n in os.listdir(os.path.join(REPO, "hub")) if n.endswith(".h"))
        self.assertIn("Quorvex.h", headers)
        for header in headers:
            with self.subTest(header):
                tree = with_include("ads/RVManager.cpp", "hub/" + header)
                tree.setdefault("hub/" + header, [])
                code, out = run(tree)
                self.assertEqual(code, 1, out)
                self.assertIn("ads may not depend on hub", out)

if __name__ == "__main__":
    unittest.main()
