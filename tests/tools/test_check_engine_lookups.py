#!/usr/bin/env python3
"""tools/check_engine_lookups.py run on a small tree: every kind of thread
look-up put into a folder whose baseline is 0 fails the check and is named;
the forms that are handed an engine, and look-alikes in comments, strings
and per-process accessors, pass."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                     "check_engine_lookups.py")

HEADERS = {
    "engine/core/Log.h": "class Log { public: static Log& get(); };\n",
    "sdk/MaxSdk.h": "class MaxSdk { public:\n    static MaxSdk& get();\n"
                    "    static void use(std::unique_ptr<MaxSdk> sdk);\n};\n",
    "ads/RVManager.h": "class RVManager { public: static RVManager* Instance();\n"
                       "    static RVManager* Instance(Engine& engine); };\n",
    "game/GameManager.h": "class GameManager {\n"
                          "    static constexpr RunInstance<GameManager> instance{};\n};\n",
    "hub/FirebaseManager.h": "class FirebaseManager {\n"
                             "    static constexpr PerRun<FirebaseManager> _Instance{};\n};\n",
}

LOOKUPS = [
    "Engine* e = Engine::current();",
    "Engine& e = Engine::running();",
    "MaxSdk::get().initialize();",
    "MaxSdk::use(std::move(sdk));",
    "if (RVManager* rv = RVManager::Instance()) rv->show();",
    "if (Instance() != this) return;",
    "GameManager* gm = GameManager::instance;",
    "GameManager::instance->NoThanksBtn();",
    "GameManager* gm = GameManager::instance.get();",
    "return &_Instance.get();",
    "return _Instance.find();",
]

HANDED = [
    "MaxSdk::of(engine()).initialize();",
    "RVManager* rv = RVManager::Instance(engine());",
    "GameManager* gm = GameManager::instance.get(engine());",
    "instance.set(engine(), this);",
    "return _Instance.find(engine);",
    "Log::get().info(\"Engine::current()\");",
    "// GameManager::instance would look it up through the thread",
    "RVManager* RVManager::Instance() {\n    return nullptr;\n}",
    "Engine* Engine::current() {\n    return nullptr;\n}",
]


def run(body):
    with tempfile.TemporaryDirectory() as root:
        files = dict(HEADERS)
        files["scenes/Probe.cpp"] = "void probe() {\n    %s\n}\n" % body
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as out:
                out.write(text)
        return subprocess.run([sys.executable, CHECK, "--root", root, "--list", "scenes"],
                              capture_output=True, text=True)


class CheckEngineLookups(unittest.TestCase):
    def test_each_lookup_fails_the_folder(self):
        for body in LOOKUPS:
            with self.subTest(body=body):
                result = run(body)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn("scenes has 1, more than 0", result.stdout)
                self.assertIn("scenes/Probe.cpp:2:", result.stdout)

    def test_an_engine_handed_in_passes(self):
        for body in HANDED:
            with self.subTest(body=body):
                result = run(body)
                self.assertEqual(result.returncode, 0, result.stdout)
                self.assertIn("engine look-ups: ok", result.stdout)

    def test_an_empty_tree_fails(self):
        with tempfile.TemporaryDirectory() as root:
            result = subprocess.run([sys.executable, CHECK, "--root", root],
                                    capture_output=True, text=True)
        self.assertEqual(result.returncode, 1)
        self.assertIn("no sources", result.stdout)


if __name__ == "__main__":
    unittest.main()
