#!/usr/bin/python3
"""Filling the shipped hand-out 結果のお知らせ (with its chart picture) with `mirume media` against
LibreOffice opening and saving the same workbook (`soffice --headless --convert-to xlsx`), side by
side in one run.

    bench/media_bench.py [BUILD_DIR] [--runs 7] [--cores 12-13] [--three-sheets]

The two commands alternate, each pinned with taskset to the cores given, and each runs as a whole
process, start-up included; the medians of wall time and of CPU time (user + system of the
process and what it waited for) are reported. LibreOffice gets one warm-up run first, so its
profile is made outside the timing. --three-sheets fills a copy with two more copies of the sheet.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

from openpyxl import load_workbook

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
HANDOUT = os.path.join(ROOT, "resources", "Media", "結果のお知らせ.xlsx")
SAMPLE = os.path.join(ROOT, "media", "tests", "data", "active_woman40.mls")


def timed(command, cores):
    """Wall and CPU seconds of one pinned run."""
    start = time.perf_counter()
    p = subprocess.Popen(["taskset", "-c", cores] + command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {' '.join(command)}")
    return wall, usage.ru_utime + usage.ru_stime


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", nargs="?", default=os.path.join(ROOT, "build", "release"))
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--cores", default="12-13")
    ap.add_argument("--three-sheets", action="store_true")
    args = ap.parse_args()
    mirume = os.path.join(args.build, "bin", "mirume")
    with tempfile.TemporaryDirectory(prefix="mediabench") as work:
        template = HANDOUT
        if args.three_sheets:
            template = os.path.join(work, "three_sheets.xlsx")
            wb = load_workbook(HANDOUT)
            for n in (2, 3):
                wb.copy_worksheet(wb.active).title = f"写し{n}"
            wb.active = 0
            wb.save(template)
        data = os.path.join(work, "data")
        out = os.path.join(work, "filled.xlsx")
        fill = [mirume, "media", "--data-dir", data, template, SAMPLE, "-o", out]
        subprocess.run(fill, check=True, capture_output=True)   # makes the data folder
        profile = "file://" + os.path.join(work, "profile")
        convert = ["soffice", f"-env:UserInstallation={profile}", "--headless", "--convert-to", "xlsx",
                   "--outdir", os.path.join(work, "lo"), template]
        subprocess.run(convert, check=True, capture_output=True)
        ours, theirs = [], []
        for _ in range(args.runs):
            ours.append(timed(fill, args.cores))
            theirs.append(timed(convert, args.cores))
        filled = "filled" if load_workbook(out).active["C4"].value else "EMPTY"
        ow, oc = statistics.median(w for w, _ in ours), statistics.median(c for _, c in ours)
        tw, tc = statistics.median(w for w, _ in theirs), statistics.median(c for _, c in theirs)
        print(f"pinned to cores {args.cores}, median of {args.runs} alternating runs ({os.path.basename(template)}, {filled})")
        print(f"mirume media               wall {ow * 1000:7.1f} ms   CPU {oc * 1000:7.1f} ms")
        print(f"soffice --convert-to xlsx  wall {tw * 1000:7.1f} ms   CPU {tc * 1000:7.1f} ms")
        print(f"ratio mirume / LibreOffice: wall {ow / tw:.3f}   CPU {oc / tc:.3f}")


if __name__ == "__main__":
    main()
