#!/usr/bin/python3
"""Filling a three-sheet hand-out with `mirume media` against LibreOffice opening and saving the
same workbook (`soffice --headless --convert-to xlsx`), side by side in one run.

    bench/media_bench.py [BUILD_DIR]      (default: build/release)

The template is the shipped 結果のお知らせ with two copies of its sheet after it (the first sheet
stays the active one). Each side runs as a whole process, start-up included; the median of its
runs is reported. LibreOffice gets one warm-up run first, so its profile is made outside the
timing.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

from openpyxl import load_workbook

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build/release"
MIRUME = os.path.join(BUILD, "bin", "mirume")
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
HANDOUT = os.path.join(ROOT, "resources", "Media", "結果のお知らせ.xlsx")
SAMPLE = os.path.join(ROOT, "media", "tests", "data", "active_woman40.mls")


def timed(command, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, check=True, capture_output=True)
        times.append(time.perf_counter() - start)
    return statistics.median(times), times


def main():
    with tempfile.TemporaryDirectory(prefix="mediabench") as work:
        template = os.path.join(work, "three_sheets.xlsx")
        wb = load_workbook(HANDOUT)
        for n in (2, 3):
            wb.copy_worksheet(wb.active).title = f"写し{n}"
        wb.active = 0
        wb.save(template)
        data = os.path.join(work, "data")
        out = os.path.join(work, "filled.xlsx")
        fill = [MIRUME, "media", "--data-dir", data, template, SAMPLE, "-o", out]
        subprocess.run(fill, check=True, capture_output=True)   # makes the data folder
        profile = "file://" + os.path.join(work, "profile")
        convert = ["soffice", f"-env:UserInstallation={profile}", "--headless", "--convert-to", "xlsx",
                   "--outdir", os.path.join(work, "lo"), template]
        subprocess.run(convert, check=True, capture_output=True)
        ours, ours_all = timed(fill, 20)
        theirs, theirs_all = timed(convert, 5)
        print(f"mirume media (3 sheets, {len(load_workbook(out).active['C4'].value or '') > 0 and 'filled' or 'EMPTY'}): "
              f"median {ours * 1000:.1f} ms over {len(ours_all)} runs (min {min(ours_all) * 1000:.1f} ms)")
        print(f"soffice --convert-to xlsx: median {theirs * 1000:.1f} ms over {len(theirs_all)} runs "
              f"(min {min(theirs_all) * 1000:.1f} ms)")
        print(f"ratio mirume / LibreOffice: {ours / theirs:.3f} (goal: at most 0.05)")


if __name__ == "__main__":
    main()
