#!/usr/bin/python3
"""Filling the shipped hand-out 結果のお知らせ (with its chart picture) with `mirume media` against
LibreOffice opening and saving the same workbook (`soffice --headless --convert-to xlsx`), side by
side in one run.

    bench/media_bench.py [BUILD_DIR] [--runs 7] [--cores 12-13] [--three-sheets] [--against OLD_BUILD_DIR]

The commands alternate, each pinned with taskset to the cores given, and each runs as a whole
process, start-up included; the medians of wall time and of CPU time (user + system of the
process, all its threads, and what it waited for) are reported. LibreOffice gets one warm-up run
first, so its profile is made outside the timing. --three-sheets fills a copy with two more
copies of the sheet. --against runs another build's mirume in the same rotation (before/after
figures under the same load).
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
    ap.add_argument("--against", metavar="OLD_BUILD_DIR")
    args = ap.parse_args()
    mirume = os.path.join(args.build, "bin", "mirume")
    old = os.path.join(args.against, "bin", "mirume") if args.against else None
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
        fill_old = [old] + fill[1:] if old else None
        if fill_old:
            subprocess.run(fill_old, check=True, capture_output=True)
        profile = "file://" + os.path.join(work, "profile")
        convert = ["soffice", f"-env:UserInstallation={profile}", "--headless", "--convert-to", "xlsx",
                   "--outdir", os.path.join(work, "lo"), template]
        subprocess.run(convert, check=True, capture_output=True)
        ours, theirs, before = [], [], []
        for _ in range(args.runs):
            ours.append(timed(fill, args.cores))
            theirs.append(timed(convert, args.cores))
            if fill_old:
                before.append(timed(fill_old, args.cores))
        filled = "filled" if load_workbook(out).active["C4"].value else "EMPTY"

        def medians(runs):
            return statistics.median(w for w, _ in runs), statistics.median(c for _, c in runs)

        ow, oc = medians(ours)
        tw, tc = medians(theirs)
        print(f"pinned to cores {args.cores}, median of {args.runs} alternating runs ({os.path.basename(template)}, {filled})")
        print(f"mirume media               wall {ow * 1000:7.1f} ms   CPU {oc * 1000:7.1f} ms")
        if before:
            bw, bc = medians(before)
            print(f"mirume media (--against)   wall {bw * 1000:7.1f} ms   CPU {bc * 1000:7.1f} ms")
        print(f"soffice --convert-to xlsx  wall {tw * 1000:7.1f} ms   CPU {tc * 1000:7.1f} ms")
        print(f"ratio mirume / LibreOffice: wall {ow / tw:.3f}   CPU {oc / tc:.3f}")
        if before:
            print(f"ratio of --against / LibreOffice: wall {bw / tw:.3f}   CPU {bc / tc:.3f}")


if __name__ == "__main__":
    main()
