#!/usr/bin/python3
"""What a save file costs in every sub-command and in the window, against glibc iconv decoding the
same file: CPU seconds and peak memory of each, side by side in one run.

    bench/record_bench.py [--build build/release] [--runs 7] [--cores 12-13] [--files NAMES] [--commands NAMES]
                          [--keep DIR]

Files (made in a temporary folder, CP932, keys in the order the program writes them):
  days100, days300, days1000  menus of 15 dishes a day taken from the shipped dish master
  counts75k                   only counts: 1000 days × 3 meals × 100 dishes, every dish by default
  days3000                    a menu of 3000 days, beyond what a record may hold
Commands: diagnose, export-xlsx, export-csv, sheet, media, window (the main window opening the file
on the offscreen platform, to its first paint).

With --keep the files (and the data folder) are made in DIR and left there, for bench_export
and profilers.

Every command and its reference run alternately, pinned with taskset to the cores given; the
median of the runs is reported. "base" is the same command on the shipped sample, so a figure can
be read as the program's base plus what the file adds. Peak memory is the maximum resident set
size the kernel reports for the process (as /usr/bin/time -v shows it).
"""
import argparse
import contextlib
import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SAMPLE = os.path.join(ROOT, "resources", "samples", "sample_woman40.mls")
COOKS = os.path.join(ROOT, "resources", "defaults", "CookMaster.txt")
HANDOUT = os.path.join(ROOT, "resources", "Media", "結果のお知らせ.xlsx")

INTERVIEW = """[Interview]
Name=見本 花子
BirthDay=1985/06/15
Gender=2
Height=160
Weight=50
NormalWeight=56.3
Circum=72
Pregnant=0
Milk=0
Invation=0
Calc=0
AL=2
AF=1.5
SF=1.0
METs=1.00

[InterviewMETs]
RowCount=2

"""


def shipped_dishes():
    dishes = []
    with open(COOKS, encoding="cp932") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            dishes.append(line.split("\t"))
    return dishes


def menu_record(days, per_meal, dishes):
    out = [INTERVIEW, "[MainForm]", f"Days.Count={days}"]
    n = 0
    for d in range(days):
        for meal in (1, 2, 3):
            prefix = f"Days{d}.Menu{meal}"
            out.append(f"{prefix}.Count={per_meal}")
            for k in range(per_meal):
                f = dishes[n % len(dishes)]
                n += 7
                q = f"{prefix}.Cook{k}"
                out.append(f"{q}.CookCd={f[0]}")
                out.append(f"{q}.CookName={f[1]}")
                out.append(f"{q}.Ratio=1")
                out.append(f"{q}.ClassCd={f[2]}")
                out.append(f"{q}.DivisionCd={f[3]}")
                for i in range(5):
                    out.append(f"{q}.Svs{i + 1}={f[4 + i]}")
                for i in range(14):
                    out.append(f"{q}.Nutritions{i + 1}={f[9 + i]}")
    return "\r\n".join(out) + "\r\n"


def counts_record(days, per_meal):
    out = [INTERVIEW, "[MainForm]", f"Days.Count={days}"]
    for d in range(days):
        for meal in (1, 2, 3):
            out.append(f"Days{d}.Menu{meal}.Count={per_meal}")
    return "\r\n".join(out) + "\r\n"


def make_files(folder, names):
    dishes = shipped_dishes()
    makers = {
        "days100": lambda: menu_record(100, 5, dishes),
        "days300": lambda: menu_record(300, 5, dishes),
        "days1000": lambda: menu_record(1000, 5, dishes),
        "counts75k": lambda: counts_record(1000, 100),
        "days3000": lambda: menu_record(3000, 5, dishes),
    }
    files = {"base": SAMPLE}
    for name in names:
        path = os.path.join(folder, name + ".mls")
        with open(path, "wb") as f:
            f.write(makers[name]().encode("cp932"))
        files[name] = path
    return files


def run(command, cores, env=None):
    """CPU seconds (user + system) and peak RSS in MB of one pinned run, as /usr/bin/time measures
    them (a child of this script would inherit its size in the kernel's figure); the exit status."""
    with tempfile.NamedTemporaryFile(prefix="time", mode="r") as t:
        timed = ["/usr/bin/time", "-f", "%M", "-o", t.name, "taskset", "-c", cores] + command
        p = subprocess.Popen(timed, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        # time's own figures count in hundredths; the kernel's, which include the reaped command, finer
        _, status, usage = os.wait4(p.pid, 0)
        kb = t.read().split()[-1]
    return usage.ru_utime + usage.ru_stime, int(kb) / 1024.0, os.waitstatus_to_exitcode(status)


def commands(mirume, data, work, record):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    shot = os.path.join(work, "window.png")
    return {
        "diagnose": ([mirume, "diagnose", "--data-dir", data, record], None),
        "export-xlsx": ([mirume, "export", "--data-dir", data, record, "-o", os.path.join(work, "out.xlsx")], None),
        "export-csv": ([mirume, "export", "--data-dir", data, record, "-o", os.path.join(work, "out.csv")], None),
        "sheet": ([mirume, "sheet", "--data-dir", data, record, "-o", os.path.join(work, "out.pdf")], env),
        "media": ([mirume, "media", "--data-dir", data, HANDOUT, record, "-o", os.path.join(work, "media.xlsx")], env),
        "window": ([mirume, "--data-dir", data, "--open", record, "--screenshot", shot], env),
    }


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--cores", default="12-13")
    ap.add_argument("--files", default="days100,days300,days1000,counts75k,days3000")
    ap.add_argument("--commands", default="diagnose,export-xlsx,export-csv,sheet,media,window")
    ap.add_argument("--keep", help="make the files in this folder and keep them")
    args = ap.parse_args()
    mirume = os.path.join(args.build, "bin", "mirume")
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    with (contextlib.nullcontext(args.keep) if args.keep else tempfile.TemporaryDirectory(prefix="recordbench")) as work:
        data = os.path.join(work, "data")
        subprocess.run([mirume, "diagnose", "--data-dir", data, SAMPLE], check=True, capture_output=True)
        files = make_files(work, [n for n in args.files.split(",") if n])
        print(f"pinned to cores {args.cores}, median of {args.runs} alternating runs; CPU = user + system")
        print(f"{'file':<10} {'MB':>6} {'command':<12} {'CPU s':>7} {'peak MB':>8} {'exit':>4}"
              f"   {'iconv s':>7} {'iconv MB':>8}   {'× iconv':>7} {'peak−base / file':>16}")
        base_rss = {}
        for name, path in files.items():
            size_mb = os.path.getsize(path) / 1e6
            for cmd in [c for c in args.commands.split(",") if c]:
                command, env = commands(mirume, data, work, path)[cmd]
                mine, ref = [], []
                for _ in range(args.runs):
                    ref.append(run(["iconv", "-f", "CP932", "-t", "UTF-8", path, "-o", "/dev/null"], args.cores))
                    mine.append(run(command, args.cores, env))
                cpu = statistics.median(m[0] for m in mine)
                rss = statistics.median(m[1] for m in mine)
                code = mine[-1][2]
                icpu = statistics.median(r[0] for r in ref)
                irss = statistics.median(r[1] for r in ref)
                if name == "base":
                    base_rss[cmd] = rss
                ratio = cpu / icpu if icpu > 0 else float("nan")
                per_file = (rss - base_rss.get(cmd, 0)) / size_mb if name != "base" else float("nan")
                print(f"{name:<10} {size_mb:6.2f} {cmd:<12} {cpu:7.3f} {rss:8.1f} {code:4d}"
                      f"   {icpu:7.3f} {irss:8.1f}   {ratio:7.1f} {per_file:16.2f}", flush=True)


if __name__ == "__main__":
    sys.exit(main())
