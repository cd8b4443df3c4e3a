#!/usr/bin/env bash
# The simulator's arguments and outputs: each row's arguments end the run
# with its exit code (2 for arguments that cannot run, 1 for a run or an
# output that failed) and a line saying why; never an abort. Outputs write
# through links and never replace what is not a regular file; a run asked
# for a billion battles or players runs in bounded memory.
set -euo pipefail
exec python3 - "$1" <<'PY'
import os, resource, shutil, stat, subprocess, sys, tempfile

gyrix = os.path.abspath(sys.argv[1])
failures = []
work = tempfile.mkdtemp(prefix="gyrix-sim-arguments-")
os.chdir(work)
with open("garbage.json", "w") as f:
    f.write("[1, 2]")
os.mkdir("folder")
os.symlink("/dev/full", "full.png")
one = ["--levels", "1", "--runs", "1", "--board", "1x5"]

def run(args, timeout=120):
    try:
        p = subprocess.run([gyrix] + args, capture_output=True, text=True, timeout=timeout)
        return p.returncode, p.stdout + p.stderr
    except subprocess.TimeoutExpired:
        return "still running", ""

B = ["sim", "battles"]
C = ["sim", "campaign"]
S = ["sim", "sessions"]
rows = [
    (["--bogus"], 2, "--bogus"),
    (["sim"], 2, "subcommand"),
    (B + ["--levels", "2147483647"], 2, "levels '2147483647'"),
    (B + ["--levels", "1-2147483647"], 2, "from 1 to 10000"),
    (B + ["--levels", "0-3"], 2, "levels '0-3'"),
    (B + ["--runs", "0"], 2, "--runs"),
    (B + ["--runs", "1e9"], 2, "--runs"),
    (B + ["--runs", "99999999999"], 2, "--runs"),
    (B + ["--limit", "nan"], 2, "--limit 'nan'"),
    (B + ["--limit", "inf"], 2, "--limit 'inf'"),
    (B + ["--limit", "-1"], 2, "--limit '-1'"),
    (B + ["--limit", "1e300"], 2, "at most 86400"),
    (B + ["--board", "campaign:bogus"], 2, "unknown policy 'bogus'"),
    (B + ["--levels", "1", "--runs", "1", "--board", "16x1"], 2, "the board has 16 units"),
    (B + ["--shard", "1/0", "--json", "p.json"], 2, "--shard '1/0'"),
    (B + ["--shard", "2/2", "--json", "p.json"], 2, "--shard '2/2'"),
    (B + ["--shard", "0/2"], 2, "--json"),
    (B + ["--shard", "0/2", "--json", "p.json", "--plot", "p.png"], 2, "gyrix sim merge"),
    (B + ["--compare"], 2, "--scene-dir"),
    (B + ["--json", "nowhere/out.json"], 2, "No such file or directory"),
    (B + ["--json", "folder"], 2, "Is a directory"),
    (B + ["--plot", "out.jpg"], 2, ".png or .svg"),
    (C + ["--players", "0"], 2, "--players"),
    (C + ["--players", "1000000000000"], 2, "--players"),
    (C + ["--levels", "2147483647"], 2, "--levels"),
    (C + ["--attempts", "-1"], 2, "--attempts"),
    (C + ["--limit", "nan"], 2, "--limit 'nan'"),
    (["--headless", "--screenshot", "x.png"], 2, "cannot go with --headless"),
    (["--screenshot", "x.png"], 2, "needs a --script"),
    (["--headless", "--script", "garbage.json", "--record", "garbage.json"], 2, "overwrite"),
    (S + ["--remote", "nowhere.json"], 2, "--remote nowhere.json: no such file"),
    (S + ["--remote", "/dev/stdin"], 2, "--remote /dev/stdin: not a regular file"),
    (S + ["--remote", "garbage.json"], 2, "not a JSON object"),
    (S + ["--video-chance", "2"], 2, "--video-chance"),
    (S + ["--break-seconds", "nan"], 2, "--break-seconds"),
    (S + ["--days", "0"], 2, "--days"),
    (S + ["--players", "0"], 2, "--players"),
    (S + ["--profile", "nowhere.json"], 2, "--profile nowhere.json"),
    (S + ["--shard", "0/2"], 2, "--json"),
    (["sim", "merge"], 2, "parts"),
    (["sim", "merge", "nowhere.json"], 2, "merge: nowhere.json: no such file"),
    (["sim", "merge", "/dev/stdin"], 2, "merge: /dev/stdin: not a regular file"),
    (["sim", "merge", "garbage.json"], 1, "not a part"),
    # Outputs: every one that fails makes the run fail, the others still written.
    (B + one + ["--json", "/dev/full"], 1, "cannot write /dev/full: No space left"),
    (B + one + ["--plot", "full.png", "--json", "written.json"], 1,
     "cannot write full.png: No space left"),
    (B + one + ["--csv", "/dev/full"], 1, "cannot write /dev/full"),
]
for args, code, text in rows:
    got, out = run(args)
    if got != code or text not in out:
        failures.append(f"{' '.join(args)}: exit {got} (want {code}), said {out.strip()[:300]!r}"
                        f" (want {text!r})")

if not os.path.exists("written.json"):
    failures.append("the JSON beside a plot that could not be written was not written")
if not stat.S_ISCHR(os.stat("/dev/full").st_mode):
    failures.append("/dev/full is no longer a device")

# A link is written through: the file it points to gets the figures.
with open("target.json", "w") as f:
    f.write("old")
os.symlink("target.json", "link.json")
got, out = run(B + one + ["--json", "link.json"])
if got != 0 or not os.path.islink("link.json") or '"level"' not in open("target.json").read():
    failures.append(f"--json onto a link: exit {got}, link kept {os.path.islink('link.json')}, "
                    f"said {out.strip()[:200]!r}")

# A billion battles or players: the results are counted as they come, so
# the run goes on, in less than a gigabyte (sanitizers included), until it
# is stopped.
for args in (B + ["--levels", "1-3", "--runs", "1000000000", "--board", "1x1",
                  "--threads", "2"],
             C + ["--players", "1000000000", "--threads", "2"]):
    got, out = run(args, timeout=8)
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss  # KiB, of every run so far
    if got != "still running" or peak > 1 << 20:
        failures.append(f"{' '.join(args)}: {got} with a peak of {peak} KiB, said "
                        f"{out.strip()[:200]!r}")

os.chdir("/")
shutil.rmtree(work, ignore_errors=True)
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("the simulator's arguments and outputs behave")
PY
