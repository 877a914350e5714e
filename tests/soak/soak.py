#!/usr/bin/env python3
"""A long play on one data directory: every game's whole-game scenario in
turn, round after round, until the simulated time is reached, with the game
killed (SIGKILL) at random moments. Each game starts from the coins the
last one left, so the scenarios' coin checks are made relative to them.

The first round plays each game in a process of its own (installing every
pack); after it, one process plays several rounds, each game started
afresh by "restart", and a run may be killed at any moment; the run after
a kill is played whole. Fails when a run that was not killed fails its
scenario, when the stored coins ever go back (read from prefs.db while the
game runs, and after each kill), when the game's memory or open files grow
from the second round of long play to the last, or when the data folder
holds more files than after the first round.

usage: soak.py BUILD_DIR [--minutes 120] [--kill-chance 0.5] [--rounds-per-run 2]
                          [--min-kills N] [--seed N]
"""
import argparse
import math
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

SCENARIOS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenarios")
# The order of the menu's games; each is played through by its own scenario.
GAMES = ["animals", "alphabet", "classic", "clocks", "colors", "fruit_buyers", "shapes"]
# Checks that hold only before a game's pack is installed.
FRESH_INSTALL_ONLY = {"expect log file dont exist", "expect shown @/Canvas/Download"}
# On a later visit: lines needed first (the classic hub's strip is left
# where the last visit scrolled it: a tap at the scroll bar's left end
# brings it back), and lines that held only on the first (the name plate
# is empty once, and keeps the name after; a level stays unlocked).
LATER_BEFORE = {"tap @/Camera/Strip/Story": ["tap 365 62", "wait 1"]}
LATER_DROP = {'expect field @TextField.value ""', 'type "  سارا جان  "',
              'expect field @TextField.value "  سارا جان  "',
              "expect field @/Camera/Strip/Level6.SkeletalAnimation.color 0.5,0.5,0.5,1"}
# Memory a game may grow by between its first round and its last.
MEMORY_SLACK_KB = 4096


def relative_coins(text, base, later):
    """The scenario's coin checks, counted from `base`; the checks that hold
    only on a fresh install (or a first visit) go."""
    out = []
    for line in text.splitlines():
        stripped = line.strip()
        m = re.match(r"expect pref coins (.+)$", stripped)
        if m:
            value = m.group(1).strip()
            inner = value[3:-2] if value.startswith("$((") and value.endswith("))") else value
            line = line[: len(line) - len(line.lstrip())] + f"expect pref coins $(({base} + ({inner})))"
        elif later and stripped in LATER_DROP:
            continue
        elif later and stripped in LATER_BEFORE:
            out.extend(LATER_BEFORE[stripped])
        elif stripped in FRESH_INSTALL_ONLY or re.match(r"expect pref asset_\d+ 0$", stripped):
            continue
        out.append(line)
    return "\n".join(out) + "\n"


def write_scenarios(target, base, later):
    os.makedirs(os.path.join(target, "steps"), exist_ok=True)
    for folder in ("", "steps"):
        for name in os.listdir(os.path.join(SCENARIOS, folder)):
            if not (name.endswith(".scenario") or name.endswith(".steps")):
                continue
            with open(os.path.join(SCENARIOS, folder, name), encoding="utf-8") as f:
                text = relative_coins(f.read(), base, later)
            with open(os.path.join(target, folder, name), "w", encoding="utf-8") as f:
                f.write(text)


def stored_coins(data, playing=True):
    """The coins prefs.db holds, or None when it cannot be read (a write in
    progress, or no file yet). While the game plays it is only read; between
    runs it is opened as the game opens it, which rolls back what a kill
    left half written."""
    path = os.path.join(data, "prefs.db")
    if not os.path.exists(path):
        return None
    try:
        db = (sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=0.05) if playing
              else sqlite3.connect(path, timeout=2))
        try:
            row = db.execute("SELECT value FROM prefs WHERE key = 'coins'").fetchone()
        finally:
            db.close()
    except sqlite3.Error:
        return None
    return int(row[0]) if row else 0


def data_files(data):
    count, size = 0, 0
    for root, _, files in os.walk(data):
        for name in files:
            count += 1
            size += os.path.getsize(os.path.join(root, name))
    return count, size


def start_server(build, work):
    port_file = open(os.path.join(work, "server.port"), "w+")
    log = open(os.path.join(work, "server.log"), "w")
    server = subprocess.Popen([f"{build}/server/kudak-server", "--port", "0", "--packs", f"{build}/packs",
                               "--config", f"{build}/config/server.json"], stdout=port_file, stderr=log)
    for _ in range(200):
        port_file.seek(0)
        line = port_file.read()
        if "listening on" in line:
            return server, "http://" + line.split("listening on ")[1].strip()
        time.sleep(0.05)
    server.kill()
    sys.exit("soak: the back end did not start")



class Game:
    """One run of the game on the soak's data directory, watched while it
    plays: its memory and open files, and how many games it has ended (a
    "time" line each)."""

    def __init__(self, build, data, services, scenario, log_path):
        self.log_path = log_path
        self.log = open(log_path, "w")
        self.process = subprocess.Popen(
            [f"{build}/src/app/kudak", "--headless", "--dev", "--seed", "7", "--data-dir", data,
             "--assets", f"{build}/assets", "--config", services, "--script", scenario],
            stdout=self.log, stderr=subprocess.STDOUT)
        self.started = time.monotonic()
        self.read = 0
        self.times = []  # each game's "time" line, as it came
        # (games ended so far, resident KB, open files), every few ms
        self.samples = []
        self.exit = None  # (status, rusage) once it has ended

    def running(self):
        if self.exit is None:
            pid, status, rusage = os.wait4(self.process.pid, os.WNOHANG)
            if pid:
                self.exit = (status, rusage)
        return self.exit is None

    def status(self, field):
        try:
            with open(f"/proc/{self.process.pid}/status") as f:
                for line in f:
                    if line.startswith(field + ":"):
                        return int(line.split()[1])
        except OSError:
            pass
        return None

    def watch(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            f.seek(self.read)
            text = f.read()
        complete = text[: text.rfind("\n") + 1]
        self.read += len(complete.encode("utf-8"))
        for line in complete.splitlines():
            if re.fullmatch(r"time [0-9.]+", line):
                self.times.append(float(line.split()[1]))
        rss = self.status("VmRSS")
        try:
            fds = len(os.listdir(f"/proc/{self.process.pid}/fd"))
        except OSError:
            fds = None
        if rss is not None and fds is not None:
            self.samples.append((len(self.times), rss, fds))

    def simulated(self):
        """Seconds of play; the clock may start again at a restart."""
        total, last = 0.0, 0.0
        for t in self.times:
            total += t - last if t >= last else t
            last = t
        return total

    def finish(self):
        if self.exit is None:
            _, status, rusage = os.wait4(self.process.pid, 0)
            self.exit = (status, rusage)
        status, rusage = self.exit
        self.process.returncode = os.waitstatus_to_exitcode(status)
        self.log.close()
        self.watch()
        self.peak = rusage.ru_maxrss
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            self.output = f.read()
        return self.process.returncode


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--minutes", type=float, default=120, help="simulated play to reach")
    parser.add_argument("--kill-chance", type=float, default=0.5,
                        help="chance that a run of the game is killed at a random moment")
    parser.add_argument("--rounds-per-run", type=int, default=2,
                        help="rounds of every game one process plays before it quits")
    parser.add_argument("--min-kills", type=int, default=0, help="play on until this many runs were killed")
    parser.add_argument("--seed", type=int, default=int(time.time()))
    parser.add_argument("--memory-slack-mb", type=float, default=MEMORY_SLACK_KB / 1024,
                        help="how much more the late play may hold resident than the early play")
    parser.add_argument("--fd-slack", type=int, default=0,
                        help="open files the late play may hold above the early play's fewest (a short run's few"
                             " samples may never catch the HTTP client's kept-alive connection closed)")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    rng = random.Random(args.seed)
    print(f"soak: seed {args.seed}, {args.minutes:g} simulated minutes, kill chance {args.kill_chance:g}")

    work = tempfile.mkdtemp(prefix="kudak-soak-")
    server, base = start_server(build, work)
    failures = []
    highest = 0  # the most coins ever seen stored

    def check_coins(when, playing=True):
        nonlocal highest
        seen = stored_coins(data, playing)
        if seen is None:
            return
        if seen < highest:
            failures.append(f"{when}: the stored coins went back from {highest} to {seen}")
        highest = max(highest, seen)

    try:
        services = os.path.join(work, "services.json")
        with open(services, "w") as f:
            f.write(f'{{"updateService": "{base}", "timeService": "{base}", "clipTimeUrl": "{base}/cliptime.php",'
                    f' "scoreService": "{base}", "packServer": "{base}/packs", "probeUrl": "{base}/probe"}}\n')
        data = os.path.join(work, "data")
        os.makedirs(data)
        scenarios = os.path.join(work, "scenarios")
        started = time.monotonic()

        # The first round installs every pack, one game a process, and
        # learns what each game earns.
        gains, simulated = {}, 0.0
        for game in GAMES:
            coins = stored_coins(data, playing=False) or 0
            folder = os.path.join(scenarios, "first")
            write_scenarios(folder, coins, False)
            path = os.path.join(folder, f"{game}_all.scenario")
            with open(path, "a", encoding="utf-8") as f:
                f.write("print time\n")
            run = Game(build, data, services, path, os.path.join(work, "game.log"))
            if run.finish() != 0:
                failures.append(f"first round, {game}: exit {run.process.returncode}\n{run.output[-3000:]}")
                break
            simulated += run.simulated()
            gains[game] = (stored_coins(data) or 0) - coins
            check_coins(f"first round, {game}")
        round_seconds = simulated
        first_files = data_files(data)
        print(f"first round: {simulated / 60:.1f} simulated minutes, {highest} coins; each game earns"
              f" {', '.join(f'{g} {gains[g]}' for g in GAMES if g in gains)}", flush=True)

        # Then long runs: several rounds of every game in one process, each
        # game started afresh by "restart", until the simulated time is
        # reached; a run may be killed at any moment and the next goes on
        # from what was stored.
        runs = kills = 0
        per_game_wall = None
        ended = 0  # games ended by the long runs so far
        samples = []  # (the soak's game number, rss, fds) over every long run
        peaks = []
        last_killed = False
        while not failures and (simulated < args.minutes * 60 or last_killed or kills < args.min_kills):
            rounds = min(args.rounds_per_run,
                         max(1, math.ceil((args.minutes * 60 - simulated) / max(1.0, round_seconds))))
            coins = stored_coins(data, playing=False)
            if coins is None:
                failures.append(f"run {runs + 1}: prefs.db cannot be read")
                break
            text = []
            for r in range(rounds):
                for game in GAMES:
                    folder = os.path.join(scenarios, f"from{coins}")
                    write_scenarios(folder, coins, True)
                    text.append(f"include from{coins}/{game}_all.scenario")
                    text.append("print time")
                    text.append("restart")
                    coins += gains[game]
            path = os.path.join(scenarios, f"run{runs}.scenario")
            with open(path, "w", encoding="utf-8") as f:
                f.write("\n".join(text[:-1]) + "\n")
            kill_at = None
            # The run after a kill is played whole: the data it left must serve.
            if per_game_wall and not last_killed and rng.random() < args.kill_chance:
                kill_at = rng.uniform(0, per_game_wall * len(GAMES) * rounds)
            run = Game(build, data, services, path, os.path.join(work, "game.log"))
            killed = False
            while run.running():
                run.watch()
                check_coins(f"run {runs}")
                if kill_at is not None and time.monotonic() - run.started >= kill_at:
                    os.kill(run.process.pid, signal.SIGKILL)
                    killed = True
                    kill_at = None
                time.sleep(0.01)
            code = run.finish()
            runs += 1
            simulated += run.simulated()
            samples.extend((ended + n, rss, fds) for n, rss, fds in run.samples)
            ended += len(run.times)
            check_coins(f"run {runs}, after it ended", playing=False)
            last_killed = killed and code == -signal.SIGKILL
            if last_killed:
                kills += 1
                print(f"run {runs}: killed after {len(run.times)} games,"
                      f" at {time.monotonic() - run.started:.2f} s; {highest} coins stored", flush=True)
                continue
            if code != 0:
                failures.append(f"run {runs}: exit {code}\n{run.output[-3000:]}")
                break
            peaks.append(run.peak)
            if per_game_wall is None:
                per_game_wall = (time.monotonic() - run.started) / (len(GAMES) * rounds)
            print(f"run {runs}: {rounds} rounds whole, {simulated / 60:.1f} simulated minutes, {highest} coins,"
                  f" peak {run.peak / 1024:.1f} MB", flush=True)

        files = data_files(data)
        print(f"soak: {simulated / 60:.1f} simulated minutes in {time.monotonic() - started:.0f} s, {runs} long runs,"
              f" {kills} killed at random moments, {highest} coins, never fewer")
        print(f"data folder: {first_files[0]} files {first_files[1] / 1e6:.2f} MB after the first round,"
              f" {files[0]} files {files[1] / 1e6:.2f} MB at the end")
        if files[0] > first_files[0]:
            failures.append(f"the data folder grew from {first_files[0]} files to {files[0]}")
        if samples:
            # The samples while the soak's second round of long play ran
            # against those of its last: memory by the most resident, open
            # files by the fewest, as a sample may catch a game opening its
            # files but a leaked one stays.
            n = len(GAMES)
            last = samples[-1][0]
            early = [x for x in samples if n <= x[0] < 2 * n] if last >= 3 * n else [x for x in samples if x[0] < n]
            late = [x for x in samples if x[0] > last - n]
            rss_early, rss_late = max(r for _, r, _ in early), max(r for _, r, _ in late)
            fds_early, fds_late = min(f for _, _, f in early), min(f for _, _, f in late)
            print(f"over {ended} games of long play: resident memory at most {rss_early / 1024:.1f} MB early,"
                  f" {rss_late / 1024:.1f} MB late; open files at least {fds_early} early, {fds_late} late")
            if rss_late > rss_early + args.memory_slack_mb * 1024:
                failures.append(f"memory grew from {rss_early} KB to {rss_late} KB")
            if fds_late > fds_early + args.fd_slack:
                failures.append(f"open files grew from {fds_early} to {fds_late}")
        if peaks:
            print(f"peak memory of a whole long run: {min(peaks) / 1024:.1f} to {max(peaks) / 1024:.1f} MB")
    finally:
        server.terminate()
        server.wait()
        if not failures:
            shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    if failures:
        print(f"soak: the files are kept in {work}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
