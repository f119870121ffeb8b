#!/usr/bin/env python3
"""One thread's speed of two Windows builds under Wine, side by side.

    tools/windows_bench.py --base OTHER/build-windows [--build build/windows]
                           [--rounds 8] [--cpu 2] [--perft-depth 6] [--signature-depth 7]

Runs perft_count.exe (the initial position) and search_signature.exe of both
folders in turns, the two builds alternating in every round, each program
pinned to one processor, and prints the user time of every run, the means and
the ratio of the means (this build to the base). Both counts must agree. The
programs run in a Wine prefix of the tool's own, with its server kept running
between them so that a start costs milliseconds; a whole process's user time
includes Wine's start (a few hundredths of a second).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile


def run_timed(command, env, cwd):
    """Runs a command; returns its last output line and its user time in seconds."""
    process = subprocess.Popen(command, env=env, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    output = process.stdout.read()
    process.stdout.close()
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({process.returncode})")
    lines = [line.strip() for line in output.splitlines() if line.strip()]
    return (lines[-1] if lines else ""), usage.ru_utime


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--base", required=True, help="folder of the base build's Windows programs")
    parser.add_argument("--build", default="build/windows", help="folder of this build's Windows programs")
    parser.add_argument("--rounds", type=int, default=8)
    parser.add_argument("--cpu", type=int, default=2, help="processor to run on")
    parser.add_argument("--perft-depth", type=int, default=6)
    parser.add_argument("--signature-depth", type=int, default=7)
    args = parser.parse_args()

    wine = shutil.which("wine")
    wineserver = shutil.which("wineserver") or "/usr/lib/wine/wineserver"
    if wine is None or not os.path.exists(wineserver):
        sys.exit("Wine is not installed (Debian: wine wine64)")
    builds = {"base": os.path.abspath(args.base), "build": os.path.abspath(args.build)}
    programs = [("perft_count.exe", [str(args.perft_depth)]), ("search_signature.exe", [str(args.signature_depth)])]
    for folder in builds.values():
        for program, _ in programs:
            if not os.path.exists(os.path.join(folder, program)):
                sys.exit(f"no {program} in {folder}")

    scratch = tempfile.mkdtemp(prefix="windows_bench.")
    env = dict(os.environ, WINEPREFIX=os.path.join(scratch, "wine"), WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=")
    try:
        subprocess.run(["wineboot", "-i"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run([wineserver, "-k"], env=env, **quiet)
        subprocess.run([wineserver, "-p"], env=env, check=True, **quiet)
        times = {(name, program): [] for name in builds for program, _ in programs}
        last_lines = {}
        for round_number in range(1, args.rounds + 1):
            # The order alternates so that neither build always runs first.
            order = list(builds) if round_number % 2 else list(reversed(list(builds)))
            for program, program_args in programs:
                for name in order:
                    line, seconds = run_timed(["taskset", "-c", str(args.cpu), wine,
                                               os.path.join(builds[name], program)] + program_args, env, scratch)
                    times[(name, program)].append(seconds)
                    last_lines.setdefault(program, {})[name] = line
                    print(f"round {round_number}  {name:5s}  {program:20s} {seconds:6.2f} s user  {line}", flush=True)
        for program, _ in programs:
            if last_lines[program]["base"].split(" in ")[0] != last_lines[program]["build"].split(" in ")[0]:
                sys.exit(f"{program}: the builds count differently: {last_lines[program]}")
        print()
        for program, program_args in programs:
            base = statistics.mean(times[("base", program)])
            build = statistics.mean(times[("build", program)])
            print(f"{program} {' '.join(program_args)}: build {build:.3f} s, base {base:.3f} s (means of "
                  f"{args.rounds}), ratio {build / base:.3f}")
    finally:
        subprocess.run([wineserver, "-k"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
