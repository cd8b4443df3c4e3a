#!/usr/bin/env python3
"""tools/check_static_state.py on objects compiled from small trees, each
with one fault put in on purpose: the check must fail on it and name it, and
pass on the tree without it. Usage: test_check_static_state.py [CXX]"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(os.path.dirname(os.path.dirname(HERE)), "tools", "check_static_state.py")
CXX = "c++"

# Constant tables only: nothing here can change.
SOUND = {
    "game/Names.cpp": '#include <string>\n'
                      'const std::string kName = "gyrix";\n'
                      'const char* name() { return kName.c_str(); }\n',
    "tests/Counter.cpp": 'int next() { static int n = 0; return ++n; }\n',
}


def run(tree, listed=None):
    """Compiles every .cpp of `tree` (or those of `listed`) and runs the check."""
    with tempfile.TemporaryDirectory() as temp:
        root = os.path.realpath(temp)
        build = os.path.join(root, "build")
        os.makedirs(build)
        commands = []
        for path, text in tree.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
            if listed is not None and path not in listed:
                continue
            obj = os.path.join(build, path.replace("/", "_") + ".o")
            args = [CXX, "-std=c++20", "-g", "-O0", "-c", os.path.join(root, path), "-o", obj]
            subprocess.run(args, check=True)
            commands.append({"directory": build, "file": os.path.join(root, path),
                             "arguments": args})
        with open(os.path.join(build, "compile_commands.json"), "w") as f:
            json.dump(commands, f)
        done = subprocess.run([sys.executable, CHECK, "--root", root, build],
                              capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


class CheckStaticState(unittest.TestCase):
    def test_constant_tables_pass(self):
        code, out = run(SOUND)
        self.assertEqual(code, 0, out)
        self.assertIn("all constant", out)

    def test_each_fault_fails_and_is_named(self):
        cases = [
            ("a function-local static in sim/",
             {"sim/Battles.cpp": "int nextSeed() { static int seed = 7; return ++seed; }\n"},
             "sim/Battles.cpp:1: 'nextSeed()::seed'"),
            ("a const unique_ptr to a vector that changes",
             {"game/Pool.cpp": "#include <memory>\n#include <vector>\n"
                               "const std::unique_ptr<std::vector<int>> pool =\n"
                               "    std::make_unique<std::vector<int>>();\n"
                               "void add(int v) { pool->push_back(v); }\n"},
             "game/Pool.cpp:3: 'pool'"),
            ("a const pointer to an int that changes",
             {"hub/Slot.cpp": "int* const slot = new int(0);\n"
                              "void bump() { ++*slot; }\n"},
             "hub/Slot.cpp:1: 'slot'"),
            ("a reference to a vector that changes",
             {"ads/Queue.cpp": "#include <vector>\n"
                               "std::vector<int>& queue = *new std::vector<int>;\n"},
             "ads/Queue.cpp:2: 'queue'"),
        ]
        for what, fault, message in cases:
            with self.subTest(what):
                code, out = run(dict(SOUND, **fault))
                self.assertEqual(code, 1, out)
                self.assertIn(message, out)

    def test_a_build_with_nothing_to_read_fails(self):
        for what, listed in [("no object at all", []),
                             ("objects of the tests alone", ["tests/Counter.cpp"])]:
            with self.subTest(what):
                code, out = run(SOUND, listed)
                self.assertEqual(code, 1, out)
                self.assertIn("no object file of the product read", out)


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        CXX = sys.argv.pop(1)
    unittest.main()
