#!/usr/bin/env python3
"""Reads what `mirume export` wrote with independent readers (Python's csv module, and openpyxl
for workbooks when it is installed) and compares every figure of the average day and the
targets with `mirume diagnose --json` on the same record."""
import csv
import json
import os
import subprocess
import sys
import tempfile
from decimal import Decimal, ROUND_HALF_EVEN

binary, samples = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp()
env = dict(os.environ, HOSHILOOM_DATA_DIR=os.path.join(work, "data"))
DECIMALS = [0, 1, 1, 1, 0, 0, 1, 0, 2, 2, 0, 0, 1, 1]   # the display decimals of the 14 nutrients


def run(*args):
    return subprocess.run([binary, *args], env=env, check=True, capture_output=True, text=True).stdout


def rounded(value, places):
    # The diagnosis keeps ten-thousandths; the export rounds them half to even as the sheets do.
    q = Decimal(1).scaleb(-places)
    return Decimal(str(value)).quantize(q, rounding=ROUND_HALF_EVEN)


def check_rows(name, header, rows, result):
    assert header[0] == "区分" and len(header) == 25, header
    by_kind = {}
    for row in rows:
        by_kind.setdefault(row[0], []).append(row)
    assert len(by_kind["日計"]) == result["days"], name
    average, target = by_kind["平均"][0], by_kind["目標"][0]
    for g, s in enumerate(result["servings"]):
        assert Decimal(str(average[6 + g])) == s["eaten"], (name, g, average[6 + g], s)
        assert Decimal(str(target[6 + g])) == s["target"], (name, g)
    for n, nutrient in enumerate(result["nutrients"]):
        got = Decimal(str(average[11 + n]))
        assert got == rounded(nutrient["intake"], DECIMALS[n]), (name, nutrient["name"], got, nutrient["intake"])
        if nutrient["target"] is not None:
            assert Decimal(str(target[11 + n])) == rounded(nutrient["target"], DECIMALS[n]), (name, nutrient["name"])
    assert any(row[0] == "料理" for row in rows), name


count = 0
for sample in sorted(os.listdir(samples)):
    if not sample.endswith(".mls"):
        continue
    path = os.path.join(samples, sample)
    result = json.loads(run("diagnose", "--json", path))
    out = os.path.join(work, sample + ".csv")
    run("export", path, "-o", out)
    with open(out, encoding="utf-8-sig", newline="") as f:
        table = list(csv.reader(f))
    check_rows(sample, table[0], table[1:], result)
    count += 1
    try:
        import openpyxl
    except ImportError:
        continue
    out = os.path.join(work, sample + ".xlsx")
    try:
        run("export", path, "-o", out)
    except subprocess.CalledProcessError as e:
        if "対応していません" in e.stderr:
            continue
        raise
    sheet = openpyxl.load_workbook(out).active
    values = [[("" if c.value is None else c.value) for c in row] for row in sheet.iter_rows()]
    check_rows(sample + " (xlsx)", values[0], values[1:], result)
    assert sheet.freeze_panes == "A2", sheet.freeze_panes
    assert isinstance(values[-2][11], (int, float)), "numbers are stored as numbers"

assert count >= 3, count
print("checked", count, "records")
