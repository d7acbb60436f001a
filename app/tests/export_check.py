#!/usr/bin/env python3
"""Reads what `mirume export` wrote with independent readers and compares it with the diagnosis:
Python's csv module and openpyxl give the figures of `mirume diagnose --json` on every bundled
sample, the workbook holds numbers as numbers under a frozen header, names that need quoting
survive both forms, and LibreOffice headless converts both forms without error into the same
table."""
import csv
import json
import os
import subprocess
import sys
import tempfile
from decimal import Decimal, ROUND_HALF_EVEN

import openpyxl

binary, samples, names_writer = sys.argv[1], sys.argv[2], sys.argv[3]
work = tempfile.mkdtemp()
env = dict(os.environ, HOSHILOOM_DATA_DIR=os.path.join(work, "data"))
DECIMALS = [0, 1, 1, 1, 0, 0, 1, 0, 2, 2, 0, 0, 1, 1]   # the display decimals of the 14 nutrients
FORMULA_NAMES = ["=1+2", "=HYPERLINK(\"http://example.org\")", "+81 3 1234 5678", "-", "@SUM(A1:A2)"]
QUOTED_NAMES = ["鮭, \"塩\"\r\n焼き", "\"引用\"だけ", "改行\nだけ", "前後の 空白 "] + FORMULA_NAMES


def run(*args):
    return subprocess.run([binary, *args], env=env, check=True, capture_output=True, text=True).stdout


def rounded(value, places):
    # The diagnosis keeps ten-thousandths; the export rounds them half to even as the sheets do.
    q = Decimal(1).scaleb(-places)
    return Decimal(str(value)).quantize(q, rounding=ROUND_HALF_EVEN)


def read_csv(path):
    with open(path, encoding="utf-8-sig", newline="") as f:
        return list(csv.reader(f))


def read_xlsx(path):
    sheet = openpyxl.load_workbook(path).active
    return sheet, [[("" if c.value is None else c.value) for c in row] for row in sheet.iter_rows()]


def check_rows(name, header, rows, result):
    assert header[0] == "区分" and len(header) == 25, header
    by_kind = {}
    for row in rows:
        by_kind.setdefault(row[0], []).append(row)
    assert len(by_kind["日計"]) == result["days"], name
    average, target, difference = by_kind["平均"][0], by_kind["目標"][0], by_kind["差"][0]
    for g, s in enumerate(result["servings"]):
        assert Decimal(str(average[6 + g])) == s["eaten"], (name, g, average[6 + g], s)
        assert Decimal(str(target[6 + g])) == s["target"], (name, g)
    for n, nutrient in enumerate(result["nutrients"]):
        got = Decimal(str(average[11 + n]))
        assert got == rounded(nutrient["intake"], DECIMALS[n]), (name, nutrient["name"], got, nutrient["intake"])
        if nutrient["target"] is not None and nutrient["target"] <= 0:
            # No target (コレステロール in the shipped targets): said so, and no difference to it.
            assert target[11 + n] == "なし" and difference[11 + n] in ("", None), \
                (name, nutrient["name"], target[11 + n], difference[11 + n])
        elif nutrient["target"] is not None:
            assert Decimal(str(target[11 + n])) == rounded(nutrient["target"], DECIMALS[n]), (name, nutrient["name"])
    assert any(row[0] == "料理" for row in rows), name


def unguarded(text):
    # The CSV puts an apostrophe before a text a spreadsheet would take for a formula.
    return text[1:] if text[:1] == "'" and text[1:2] in ("=", "+", "-", "@", "\t", "\r") else text


def check_same_table(name, csv_rows, xlsx_rows):
    """Every workbook cell is the CSV's: the same text (a line break is the sheet's LF), or a
    number of the same value."""
    assert len(xlsx_rows) == len(csv_rows), (name, len(xlsx_rows), len(csv_rows))
    for r, (text_row, cell_row) in enumerate(zip(csv_rows, xlsx_rows)):
        cells = list(cell_row) + [""] * (len(text_row) - len(cell_row))
        for c, (text, cell) in enumerate(zip(text_row, cells)):
            if isinstance(cell, (int, float)) and not isinstance(cell, bool):
                assert r > 0, (name, "the header holds texts only", c)
                assert Decimal(str(cell)) == Decimal(text), (name, r, c, cell, text)
            else:
                assert cell == unguarded(text).replace("\r\n", "\n"), (name, r, c, cell, text)


def libreoffice(target, outdir, files, infilter=None):
    profile = "file://" + os.path.join(work, "profile")
    args = ["soffice", f"-env:UserInstallation={profile}", "--headless"]
    if infilter:
        args.append(f"--infilter={infilter}")
    done = subprocess.run(args + ["--convert-to", target, "--outdir", outdir, *files],
                          capture_output=True, text=True, timeout=240)
    assert done.returncode == 0, done.stderr
    for f in files:
        made = os.path.join(outdir, os.path.splitext(os.path.basename(f))[0] + "." + target.split(":")[0])
        assert os.path.exists(made), (f, done.stdout, done.stderr)


def unify_breaks(rows):
    # LibreOffice writes a line break inside a cell as LF whatever the cell held, and a text
    # cell of the workbook as it is.
    return [[unguarded(field).replace("\r\n", "\n") for field in row] for row in rows]


csv_files, xlsx_files, tables = [], [], {}
for sample in sorted(os.listdir(samples)):
    if not sample.endswith(".mls"):
        continue
    path = os.path.join(samples, sample)
    stem = os.path.splitext(sample)[0]
    result = json.loads(run("diagnose", "--json", path))
    out_csv, out_xlsx = os.path.join(work, stem + ".csv"), os.path.join(work, stem + ".xlsx")
    run("export", path, "-o", out_csv)
    run("export", path, "-o", out_xlsx)
    table = read_csv(out_csv)
    check_rows(sample, table[0], table[1:], result)
    sheet, values = read_xlsx(out_xlsx)
    check_rows(sample + " (xlsx)", values[0], values[1:], result)
    assert sheet.freeze_panes == "A2", sheet.freeze_panes
    assert sheet["A1"].font.b, "the header is bold"
    check_same_table(sample, table, values)
    csv_files.append(out_csv)
    xlsx_files.append(out_xlsx)
    tables[stem] = table
assert len(tables) >= 3, tables.keys()

# Names with a comma, quotes and line breaks, written through the same table code.
quoted_csv, quoted_xlsx = os.path.join(work, "quoted.csv"), os.path.join(work, "quoted.xlsx")
subprocess.run([names_writer, quoted_csv, quoted_xlsx], check=True)
quoted = read_csv(quoted_csv)
assert [row[4] for row in quoted if row[0] == "料理"] == \
    [("'" + n if n in FORMULA_NAMES else n) for n in QUOTED_NAMES], quoted
_, quoted_values = read_xlsx(quoted_xlsx)
assert [row[4] for row in quoted_values if row[0] == "料理"] == [n.replace("\r\n", "\n") for n in QUOTED_NAMES], \
    quoted_values
check_same_table("quoted", quoted, quoted_values)
csv_files.append(quoted_csv)
xlsx_files.append(quoted_xlsx)
tables["quoted"] = quoted

# LibreOffice reads the workbooks back into the same CSV, and the CSV files into workbooks.
lo_csv, lo_xlsx = os.path.join(work, "lo-csv"), os.path.join(work, "lo-xlsx")
libreoffice("csv:Text - txt - csv (StarCalc):44,34,76,1", lo_csv, xlsx_files)
for stem, table in tables.items():
    again = read_csv(os.path.join(lo_csv, stem + ".csv"))
    assert unify_breaks(again) == unify_breaks(table), (stem, again[:3], table[:3])
libreoffice("xlsx", lo_xlsx, csv_files, infilter="CSV:44,34,76,1")
converted_sheet, converted = read_xlsx(os.path.join(lo_xlsx, "quoted.xlsx"))
assert [unguarded(str(row[4])).replace("\r\n", "\n") for row in converted if row[0] == "料理"] == \
    [name.replace("\r\n", "\n") for name in QUOTED_NAMES], converted
# LibreOffice's CSV import took every formula-like name for text, and the figures for numbers.
for row in converted_sheet.iter_rows(min_row=2):
    if row[0].value == "料理":
        assert row[4].data_type == "s", (row[4].value, row[4].data_type)
    if row[0].value == "差":
        assert all(c.data_type == "n" for c in row[6:11]), [c.value for c in row]

print("checked", len(tables), "tables")
