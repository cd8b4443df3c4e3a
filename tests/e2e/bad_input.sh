#!/usr/bin/env bash
# Bad input of every kind the app reads: each row ends the run with its exit
# code and a clear message (or, where the game can go on, goes on), never with
# a crash or an abort.
set -euo pipefail
exec python3 - "$1" "$(cd "$(dirname "$0")/../.." && pwd)/scenes" <<'PY'
import json, os, shutil, sqlite3, subprocess, sys, tempfile

gyrix, scenes = sys.argv[1], sys.argv[2]
deep = "[" * 100000 + "]" * 100000
failures = []

def scene_copy(work, change):
    target = os.path.join(work, "scenes")
    shutil.copytree(scenes, target)
    change(target)
    return target

def edit(name, fn):
    def change(target):
        path = os.path.join(target, name)
        with open(path) as f:
            data = json.load(f)
        fn(data)
        with open(path, "w") as f:
            json.dump(data, f)
    return change

def write(name, text):
    def change(target):
        path = os.path.join(target, name)
        os.remove(path)
        if text is None:
            os.mkdir(path)
        else:
            with open(path, "w") as f:
                f.write(text)
    return change

def arena_scale(scale):
    def fn(data):
        for o in data["objects"]:
            if o["name"] == "Arena":
                o["scale"] = scale
    return edit("main_battle.json", fn)

deep_children = ('{"objects": [' + '{"name": "c", "children": [' * 50000 + '{"name": "c"}' +
                 "]}" * 50000 + "]}")

def bad_key_store(data_dir):
    db = sqlite3.connect(os.path.join(data_dir, "settings.db"))
    db.execute("CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER)")
    db.execute("INSERT INTO settings VALUES(CAST(? AS TEXT), 7)", (b"\xff\xfe",))
    db.commit()
    db.close()

def cache(text):
    def setup(data_dir):
        path = os.path.join(data_dir, "remote_config_cache.json")
        if text is None:
            os.mkdir(path)
        else:
            with open(path, "w") as f:
                f.write(text)
    return setup

# name, script (bytes), expected exit code, text expected on standard error
# (or standard output), and optional set-ups: of the data directory, of the
# scene files, of the device profile, of the configuration folder.
cases = [
    dict(name="pref key not UTF-8", script=b"pref \xff\xfe 1\n", code=2,
         expect="script line 1: pref: the key must be UTF-8 text"),
    dict(name="stored key not UTF-8", script=b"prefs\n", code=0, expect='"\ufffd\ufffd":7',
         data=bad_key_store),
    dict(name="remote value not UTF-8", script=b"profile remoteConfig.values.SDKTestMode=\xff\n",
         code=2, expect="profile: a profile change must be UTF-8 text"),
    dict(name="profile command nested deep",
         script=("profile remoteConfig.values.X=" + deep + "\n").encode(), code=2,
         expect="nested deeper than 100 levels"),
    dict(name="device profile nested deep", script=b"", code=1, profile='{"consent": ' + deep + "}",
         expect="device.json': line 1, column 112: nested deeper than 100 levels"),
    dict(name="device profile a directory", script=b"", code=1, profile=None,
         expect="device.json': cannot be read (Is a directory)"),
    dict(name="device profile not JSON", script=b"", code=1, profile='{\n  "reachable": yes\n}',
         expect="device.json': line 2, column 16: syntax error"),
    dict(name="device profile timing out of range", script=b"", code=1,
         profile='{"consent": {"seconds": 1e308}}',
         expect="'consent.seconds' must be from 0 to 600 (seconds), not 1e+308"),
    dict(name="cache nested deep", script=b"advance 3\nstate\n", code=0, data=cache(deep),
         expect="line 1, column 101: nested deeper than 100 levels; starting without cached values"),
    dict(name="cache a directory", script=b"advance 3\nstate\n", code=0, data=cache(None),
         expect="cannot be read (Is a directory); starting without cached values"),
    dict(name="configuration a directory", script=b"advance 1\n", code=0, config=None,
         expect="config.json': cannot be read (Is a directory); the shipped service settings are used"),
    dict(name="configuration with a key cut short", script=b"advance 1\n", code=0,
         config='{"ApplovinSDKKey": "sk-secret', expect="config.json': line 1, column 30: syntax error",
         secret="sk-secret"),
    dict(name="scene objects not an array", script=b"advance 5\n", code=1,
         scenes=write("main_battle.json", '{"objects": 5}'),
         expect='main_battle.json: the file needs an "objects" array'),
    dict(name="scene field of the wrong type", script=b"advance 5\n", code=1,
         scenes=edit("main_battle.json", lambda d: d["objects"][1]["components"][1].update(agentRadius="wide")),
         expect="main_battle.json: object 'Arena', component NavMeshSurface, field 'agentRadius': expected a number"),
    dict(name="battle scene missing", script=b"advance 5\n", code=1,
         scenes=lambda t: os.remove(os.path.join(t, "main_battle.json")),
         expect="main_battle.json: cannot be opened (No such file or directory)"),
    dict(name="scene file a directory", script=b"advance 5\n", code=1,
         scenes=write("main_battle.json", None), expect="main_battle.json: cannot be read (Is a directory)"),
    dict(name="scene children nested deep", script=b"advance 5\n", code=1,
         scenes=write("main_battle.json", deep_children), expect="nested deeper than 100 levels"),
    dict(name="splash scene broken", script=b"advance 1\n", code=1,
         scenes=write("splash.json", "{"), expect="gyrix: the splash scene cannot be built"),
    dict(name="navigation radius astronomical", script=b"advance 5\n", code=1,
         scenes=edit("main_battle.json", lambda d: d["objects"][1]["components"][1].update(agentRadius=1e123)),
         expect="component NavMeshSurface, field 'agentRadius'"),
    dict(name="arena scaled to zero", script=b"advance 5\n", code=1, scenes=arena_scale([0, 1, 12]),
         expect="navigation: object 'Arena', field 'scale': walkable geometry needs every axis above 0, not [0, 1, 12]"),
    dict(name="arena scaled negative", script=b"advance 5\n", code=1, scenes=arena_scale([-8, 1, 12]),
         expect="object 'Arena', field 'scale'"),
    dict(name="arena of absurd extent", script=b"advance 5\n", code=1, scenes=arena_scale([8, 1, 1e7]),
         expect="object 'Arena', component BoxCollider: walkable geometry must lie within 5000 m"),
    dict(name="clock offset out of range", script=b"clock 2026-12-23T08:00:00+99:99\n", code=2,
         expect="clock: '2026-12-23T08:00:00+99:99' is not an ISO-8601 date-time"),
    dict(name="clock without a time", script=b"clock 2026-12-23\n", code=2, expect="is not an ISO-8601"),
    dict(name="clock with fractional seconds", script=b"clock 2026-12-23T08:00:00.250+01:00\nquit\n",
         code=0, expect=""),
    dict(name="unknown start scene", script=b"quit\n", code=1, args=["--scene", "nowhere"],
         expect="gyrix: --scene: there is no scene called 'nowhere' (the scenes are splash, main, hubtest)",
         last=True),
    dict(name="unknown start scene in a set-up block",
         script=b"mode headless\nscene nowhere\nstart\nquit\n", code=1, args=["--script", "/dev/stdin"],
         expect="gyrix: scene: there is no scene called 'nowhere' (the scenes are splash, main, hubtest)",
         last=True),
    dict(name="a megabyte script line", script=b"advance " + b"9" * 1000000 + b"\n", code=2,
         expect="... (1000056 bytes)", short=True),
]

for case in cases:
    with tempfile.TemporaryDirectory() as work:
        data_dir = os.path.join(work, "data")
        os.mkdir(data_dir)
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"))
        args = [gyrix, "--headless", "--data-dir", data_dir] + case.get("args", [])
        if "data" in case:
            case["data"](data_dir)
        if "scenes" in case:
            env["GYRIX_SCENE_DIR"] = scene_copy(work, case["scenes"])
        if "profile" in case:
            path = os.path.join(work, "device.json")
            if case["profile"] is None:
                os.mkdir(path)
            else:
                with open(path, "w") as f:
                    f.write(case["profile"])
            args += ["--profile", path]
        if "config" in case:
            path = os.path.join(work, "config", "gyrix", "config.json")
            os.makedirs(os.path.dirname(path))
            if case["config"] is None:
                os.mkdir(path)
            else:
                with open(path, "w") as f:
                    f.write(case["config"])
        run = subprocess.run(args, input=case["script"], capture_output=True, env=env, timeout=120)
        out = run.stdout.decode("utf-8", "replace") + run.stderr.decode("utf-8", "replace")
        problems = []
        if run.returncode != case["code"]:
            problems.append(f"exit code {run.returncode}, expected {case['code']}")
        if case["expect"] not in out:
            problems.append(f"no {case['expect']!r}")
        lines = run.stderr.decode("utf-8", "replace").splitlines()
        if case.get("last") and (not lines or lines[-1] != case["expect"]):
            problems.append("it is not the last line of standard error")
        if "terminate called" in out or "Sanitizer" in out:
            problems.append("crashed")
        if case.get("secret") and case["secret"] in out:
            problems.append("the secret is in the output")
        if case.get("short") and len(run.stderr) > 2000:
            problems.append(f"{len(run.stderr)} bytes of error output")
        if problems:
            failures.append(f"{case['name']}: {'; '.join(problems)}\n{out[-1500:]}")

for f in failures:
    print("FAIL", f)
print(f"bad input: {len(cases) - len(failures)} of {len(cases)} cases as expected")
sys.exit(1 if failures else 0)
PY
