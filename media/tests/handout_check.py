#!/usr/bin/python3
"""Hand-outs checked by independent readers.

    handout_check.py MIRUME MEDIA_DIR SAMPLE.mls

Every shipped hand-out is filled from the sample by `mirume media`; python3-openpyxl reads the
filled values and the chart picture's anchor and compares them with `mirume diagnose --json`;
LibreOffice converts all filled workbooks to PDF in one run, and pdftotext finds the values.
A template whose used range starts at B2 and stops at a bad command shows the partial write.
"""
import hashlib
import json
import os
import subprocess
import sys
import tempfile
import unittest
import zipfile
from decimal import ROUND_HALF_EVEN, Decimal

from openpyxl import Workbook, load_workbook
from openpyxl.drawing.spreadsheet_drawing import SpreadsheetDrawing
from openpyxl.xml.functions import fromstring

MIRUME, MEDIA, SAMPLE = sys.argv[1:4]
COMMANDS = ["**名前", "**体重", "**身長", "**性別", "**年齢", "**腹囲", "**標準体重", "**BMI", "**肥満度",
            "**生年月日", "**目標エネルギー", "**日数", "**SV", "**目標SV", "**成分", "**成分名", "**成分単位", "**アドバイス", "**行動名",
            "**行動開始時間", "**行動終了時間", "**行動時間", "**行動METs時", "**行動METs", "**行動エネルギー", "**行動平均METs",
            "**身体活動METs", "**METs", "**献立料理", "**献立料理分量", "**献立料理Sv", "**献立料理成分", "**こま"]

# Kept for the users' own templates; no shipped hand-out needs them. **METs writes the interview's
# field as typed, which the energy uses on the METs page only: the hand-outs state **身体活動METs.
NOT_SHIPPED = {"**METs"}

# Words a label may name a nutrient by: the display name first, then other common names.
NUTRIENT_WORDS = {1: ["エネルギー"], 2: ["たんぱく質"], 3: ["脂質"], 4: ["炭水化物"], 5: ["カリウム"], 6: ["カルシウム"],
                  7: ["鉄"], 8: ["レチノール当量", "ビタミンA"], 9: ["ビタミンB1"], 10: ["ビタミンB2"],
                  11: ["ビタミンC"], 12: ["コレステロール"], 13: ["食物繊維総量", "食物繊維"], 14: ["食塩相当量", "食塩"]}
# A display order unlike the default: salt first, a column left empty, potassium dropped.
MOVED_ORDER = [14, 1, 0, 11, 6, 8, 13, 2, 9, 7]


def named_nutrient(text):
    """The nutrient a label text names, or None."""
    for n, words in NUTRIENT_WORDS.items():
        if any(str(text).startswith(w) for w in words):
            return n
    return None


def one_decimal(value):
    return str(Decimal(str(value)).quantize(Decimal("0.1"), rounding=ROUND_HALF_EVEN))


def activities_average(record):
    """The METs of the record's activities averaged over the hours they cover, to four decimals."""
    rows, section = {}, None
    with open(record, encoding="cp932") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                section = line
            elif section == "[InterviewMETs]":
                key, _, value = line.partition("=")
                name = key.rstrip("0123456789")
                if name in ("METs", "From", "To"):
                    rows.setdefault(key[len(name):], {})[name] = value
    hours = lambda t: Decimal(t[:2]) + Decimal(t[3:]) / 60
    spans = [(Decimal(r["METs"]), hours(r["To"]) - hours(r["From"])) for r in rows.values() if "From" in r]
    average = sum(m * h for m, h in spans) / sum(h for _, h in spans)
    return average.quantize(Decimal("0.0001"), rounding=ROUND_HALF_EVEN)


def templates():
    found = []
    for folder, _, files in os.walk(MEDIA):
        found += [os.path.join(folder, f) for f in files if f.endswith(".xlsx")]
    return sorted(found)


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class Handouts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory(prefix="handouts")
        cls.data = os.path.join(cls.work.name, "data")
        cls.filled = {}
        before = {t: digest(t) for t in templates()}
        for t in templates():
            out = os.path.join(cls.work.name, os.path.basename(t))
            run = subprocess.run([MIRUME, "media", "--data-dir", cls.data, t, SAMPLE, "-o", out],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                raise AssertionError(f"{t}: {run.stderr}")
            cls.filled[os.path.splitext(os.path.basename(t))[0]] = out
        cls.unchanged = all(digest(t) == d for t, d in before.items())
        diagnose = subprocess.run([MIRUME, "diagnose", "--data-dir", cls.data, SAMPLE, "--json"],
                                  capture_output=True, text=True, check=True)
        cls.result = json.loads(diagnose.stdout)

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def sheet(self, name):
        return load_workbook(self.filled[name]).active

    def test_templates_are_only_read(self):
        self.assertTrue(self.unchanged)

    def test_the_shipped_handouts_use_every_command(self):
        texts = [c.value for t in templates() for row in load_workbook(t).active.iter_rows() for c in row
                 if isinstance(c.value, str) and c.value.startswith("**")]
        for command in COMMANDS:
            if command in NOT_SHIPPED:
                continue
            with self.subTest(command=command):
                # the longest name that starts the text is the one that runs
                runs = [t for t in texts if max((c for c in COMMANDS if t.startswith(c)), key=len) == command]
                self.assertTrue(runs, command)

    def test_every_label_has_its_value_beside_it(self):
        # A label cell (the 見出し style's fill) is followed, right of its merged block, by the
        # command that writes its value.
        for t in templates():
            ws = load_workbook(t).active
            merged_end = {(m.min_row, m.min_col): m.max_col for m in ws.merged_cells.ranges}
            for row in ws.iter_rows():
                for c in row:
                    if not isinstance(c.value, str) or c.value.startswith("**") or c.fill.fgColor.rgb != "00DDEBF7":
                        continue
                    beside = ws.cell(row=c.row, column=merged_end.get((c.row, c.column), c.column) + 1).value
                    with self.subTest(template=os.path.basename(t), cell=c.coordinate, label=c.value):
                        self.assertTrue(isinstance(beside, str) and beside.startswith("**"), beside)
        with open(SAMPLE, encoding="cp932") as f:
            days = next(line.split("=")[1].strip() for line in f if line.startswith("Days.Count="))
        self.assertEqual(self.sheet("食事記録")["H3"].value, days)

    def test_no_command_cell_is_left(self):
        for name, path in self.filled.items():
            for row in load_workbook(path).active.iter_rows():
                for c in row:
                    with self.subTest(handout=name, cell=c.coordinate):
                        self.assertFalse(isinstance(c.value, str) and c.value.startswith("**"), c.value)

    def fill_all(self, order):
        """Every shipped hand-out filled under a display order (None: the default), and the diagnosis."""
        data = os.path.join(self.work.name, f"data-{order}")
        if order:
            os.makedirs(data, exist_ok=True)
            with open(os.path.join(data, "mirume.ini"), "w", encoding="ascii", newline="\r\n") as f:
                f.write("[Setting]\n" + "".join(f"NutritionCd{i}={c}\n" for i, c in enumerate(order)))
        filled = {}
        for t in templates():
            out = os.path.join(self.work.name, f"{order}-" + os.path.basename(t))
            subprocess.run([MIRUME, "media", "--data-dir", data, t, SAMPLE, "-o", out], capture_output=True, check=True)
            filled[t] = out
        diagnose = subprocess.run([MIRUME, "diagnose", "--data-dir", data, SAMPLE, "--json"],
                                  capture_output=True, text=True, check=True)
        return filled, {x["index"]: x for x in json.loads(diagnose.stdout)["nutrients"]}

    def test_every_nutrient_label_names_the_figure_beside_it(self):
        # No template may name a nutrient in fixed text: the display columns decide what stands beside it.
        for t in templates():
            for row in load_workbook(t).active.iter_rows():
                for c in row:
                    if isinstance(c.value, str) and not c.value.startswith("**") and named_nutrient(c.value):
                        self.fail(f"{t} {c.coordinate}: fixed nutrient label {c.value!r}")
        for order in (None, MOVED_ORDER):
            filled, nutrients = self.fill_all(order)
            columns = order or list(range(1, 11))
            for template, out in filled.items():
                source, ws = load_workbook(template).active, load_workbook(out).active
                for row in source.iter_rows():
                    commands = {c.value: c.column for c in row if isinstance(c.value, str) and c.value.startswith("**成分")}
                    for column in range(1, 11):
                        if f"**成分{column}" not in commands:
                            continue
                        r = row[0].row
                        value = ws.cell(row=r, column=commands[f"**成分{column}"]).value
                        name = ws.cell(row=r, column=commands[f"**成分名{column}"]).value
                        unit = ws.cell(row=r, column=commands[f"**成分単位{column}"]).value
                        with self.subTest(order=order, handout=os.path.basename(template), row=r):
                            code = columns[column - 1]
                            if code == 0:
                                self.assertEqual((name, unit, value), (None, None, None))
                                continue
                            n = named_nutrient(name)
                            self.assertEqual(n, code, name)
                            self.assertEqual(value, one_decimal(nutrients[n]["intake"]), name)
                            self.assertEqual(unit, nutrients[n]["unit"], name)

    def test_result_sheet_matches_the_diagnosis(self):
        ws = self.sheet("結果のお知らせ")
        self.assertEqual(ws["C4"].value, "見本 花子")
        self.assertEqual(ws["G4"].value, "女")
        self.assertEqual(ws["C5"].value, "昭和60年6月15日")
        self.assertEqual(ws["C6"].value, "160")
        self.assertEqual(ws["E6"].value, "50")
        self.assertEqual(ws["C7"].value, "19.5")                 # 50 / 1.6²
        self.assertEqual(ws["E7"].value, "-11.2")                # (50 - 56.3) / 56.3
        self.assertEqual(ws["C8"].value, str(self.result["targetEnergy"]))
        for s in self.result["servings"]:
            col = "CDEFG"[s["group"] - 1]
            with self.subTest(group=s["group"]):
                self.assertEqual(ws[f"{col}12"].value, str(s["target"]))
                self.assertEqual(ws[f"{col}13"].value, str(s["eaten"]))
        for n in range(1, 11):
            intake = next(x["intake"] for x in self.result["nutrients"] if x["index"] == n)
            with self.subTest(nutrient=n):
                # one decimal, halves to even, as every average of the system is shown
                shown = Decimal(str(intake)).quantize(Decimal("0.1"), rounding=ROUND_HALF_EVEN)
                self.assertEqual(ws[f"H{15 + n}"].value, str(shown))
        self.assertIn("野菜のおかず", ws["B31"].value)
        self.assertEqual(ws["B15"].value, None)                 # the command text is gone

    def test_physical_activity_is_the_mets_the_energy_was_computed_with(self):
        # The sample's energy is by reference intakes with the METs field left at 1.00.
        with open(SAMPLE, "rb") as f:
            sample = f.read()
        cases = [("reference intakes: the recorded activities' average", {}, str(activities_average(SAMPLE))),
                 ("METs page: the field the target energy was computed with",
                  {b"Calc=0\r\n": b"Calc=2\r\n", b"METs=1.00\r\n": b"METs=1.75\r\n"}, "1.75"),
                 ("no activities recorded", {b"RowCount=11\r\n": b"RowCount=2\r\n"}, None)]
        template = os.path.join(MEDIA, "結果のお知らせ.xlsx")
        for why, edits, shown in cases:
            with self.subTest(why):
                record = sample
                for old, new in edits.items():
                    self.assertIn(old, record)
                    record = record.replace(old, new)
                path = os.path.join(self.work.name, "activity.mls")
                with open(path, "wb") as f:
                    f.write(record)
                out = os.path.join(self.work.name, "activity.xlsx")
                subprocess.run([MIRUME, "media", "--data-dir", self.data, template, path, "-o", out],
                               capture_output=True, check=True)
                ws = load_workbook(out).active
                self.assertEqual(ws["F8"].value, "身体活動 (METs)")
                self.assertEqual(ws["G8"].value, shown)
                if b"Calc=2\r\n" in record:
                    # weight × METs × 24 h × 1.05
                    self.assertEqual(Decimal(ws["C8"].value), 50 * Decimal(shown) * 24 * Decimal("1.05"))

    def test_the_chart_picture_sits_in_its_block(self):
        with zipfile.ZipFile(self.filled["結果のお知らせ"]) as z:
            drawings = [n for n in z.namelist() if n.startswith("xl/drawings/drawing")]
            self.assertEqual(len(drawings), 1)
            drawing = SpreadsheetDrawing.from_tree(fromstring(z.read(drawings[0])))
            self.assertTrue(any(n.startswith("xl/media/") and z.read(n)[:8] == b"\x89PNG\r\n\x1a\n"
                                for n in z.namelist()))
        anchors = drawing.oneCellAnchor
        self.assertEqual(len(anchors), 1)
        anchor = anchors[0]
        # B15:E28 is wider than high in the program's geometry, so the square is centred across
        # the block's first column and stays within its rows.
        self.assertEqual((anchor._from.col, anchor._from.row), (1, 14))
        self.assertEqual(anchor.ext.width, anchor.ext.height)
        self.assertGreater(anchor.ext.width, 0)

    def test_lists_fill_downwards(self):
        ws = self.sheet("食事記録")
        self.assertEqual(ws["B6"].value, "【1日目 朝食】")
        names = [ws[f"B{r}"].value for r in range(6, 60) if ws[f"B{r}"].value]
        self.assertIn("【2日目 夕食】", names)
        last = max(r for r in range(6, 60) if ws[f"D{r}"].value not in (None, ""))
        self.assertEqual(ws[f"B{last}"].value, None)            # the average line has no name
        self.assertAlmostEqual(float(ws[f"I{last}"].value),
                               next(x["intake"] for x in self.result["nutrients"] if x["index"] == 1), delta=0.01)
        # Every line the list writes stands in the table's ruled cells, its figures to the right.
        for r in range(6, last + 1):
            for col in "BCDEFGHI":
                with self.subTest(cell=f"{col}{r}"):
                    self.assertEqual(ws[f"{col}{r}"].border.left.style, "thin")
                    if col != "B":
                        self.assertEqual(ws[f"{col}{r}"].alignment.horizontal, "right")
        menu = self.sheet("献立表")
        self.assertEqual(menu["C7"].value, "食パン 4枚切り1枚")
        self.assertIn("【昼食】", [menu[f"C{r}"].value for r in range(7, 23)])

    def test_a_portion_stands_beside_the_name_alone(self):
        with open(SAMPLE, "rb") as f:
            record = f.read().replace(b"Days0.Menu1.Cook1.Ratio=1\r\n", b"Days0.Menu1.Cook1.Ratio=0.5\r\n")
        half = os.path.join(self.work.name, "half.mls")
        with open(half, "wb") as f:
            f.write(record)
        template = next(t for t in templates() if t.endswith("献立表.xlsx"))
        out = os.path.join(self.work.name, "half-menu.xlsx")
        subprocess.run([MIRUME, "media", "--data-dir", self.data, template, half, "-o", out], capture_output=True, check=True)
        ws = load_workbook(out).active
        self.assertEqual((ws["C8"].value, ws["D8"].value), ("目玉焼き", "0.5"))
        self.assertEqual((ws["C7"].value, ws["D7"].value), ("食パン 4枚切り1枚", "1"))

    def test_activities_end_with_the_rest(self):
        ws = self.sheet("活動記録")
        self.assertEqual(ws["B6"].value, "睡眠")
        self.assertEqual(ws["B12"].value, "…")                  # nine activities on seven lines
        self.assertEqual(ws["C12"].value, "17:30")              # the seventh starts here
        self.assertEqual(ws["D12"].value, "24:00")              # the last one ends here
        self.assertEqual(ws["E12"].value, "6.5")
        self.assertEqual(ws["F12"].value, None)
        # The line under the list is the listed activities' average, whatever the interview's
        # METs field holds (1.00 in the sample, whose energy is not computed by METs).
        self.assertEqual(ws["B14"].value, "記録した活動の平均 (METs/時)")
        self.assertEqual(Decimal(ws["G14"].value), activities_average(SAMPLE))

    def test_libreoffice_converts_every_handout(self):
        pdf = os.path.join(self.work.name, "pdf")
        profile = "file://" + os.path.join(self.work.name, "profile")
        run = subprocess.run(["soffice", f"-env:UserInstallation={profile}", "--headless", "--convert-to", "pdf",
                              "--outdir", pdf, *self.filled.values()], capture_output=True, text=True, timeout=240)
        self.assertEqual(run.returncode, 0, run.stderr)
        expected = {"結果のお知らせ": ["見本 花子", "昭和60年6月15日", "19.5", "野菜のおかず"],
                    "食事記録": ["1日目 朝食", "食パン 4枚切り1枚"],
                    "献立表": ["【昼食】", "食パン 4枚切り1枚"],
                    "活動記録": ["睡眠", "…", "24:00"]}
        for name, words in expected.items():
            text = subprocess.run(["pdftotext", os.path.join(pdf, name + ".pdf"), "-"],
                                  capture_output=True, text=True, check=True).stdout
            for word in words:
                with self.subTest(handout=name, word=word):
                    self.assertIn(word, text)

    def test_a_template_saved_by_libreoffice_is_filled_too(self):
        # Another producer writes the package its own way (styles, shared strings, namespaces).
        source = os.path.join(MEDIA, "結果のお知らせ.xlsx")
        lo = os.path.join(self.work.name, "lo")
        profile = "file://" + os.path.join(self.work.name, "profile-xlsx")
        subprocess.run(["soffice", f"-env:UserInstallation={profile}", "--headless", "--convert-to", "xlsx",
                        "--outdir", lo, source], capture_output=True, check=True, timeout=240)
        out = os.path.join(self.work.name, "lo-filled.xlsx")
        run = subprocess.run([MIRUME, "media", "--data-dir", self.data, os.path.join(lo, "結果のお知らせ.xlsx"), SAMPLE,
                              "-o", out], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        ws = load_workbook(out).active
        self.assertEqual(ws["C4"].value, "見本 花子")
        self.assertEqual(ws["C7"].value, "19.5")
        with zipfile.ZipFile(out) as z:
            self.assertTrue(any(n.startswith("xl/media/") for n in z.namelist()))

    def test_a_command_error_exits_after_the_cells_before_it(self):
        template = os.path.join(self.work.name, "b2.xlsx")
        wb = Workbook()
        ws = wb.active
        ws["B2"] = "**名前"
        ws["E2"] = "**体重"
        ws["C9"] = "**SV6"
        ws["E9"] = "**身長"
        wb.save(template)
        out = os.path.join(self.work.name, "b2-filled.xlsx")
        run = subprocess.run([MIRUME, "media", "--data-dir", self.data, template, SAMPLE, "-o", out],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 1)
        self.assertIn("置換子の引数が範囲外です [6]", run.stderr)
        filled = load_workbook(out).active
        self.assertEqual((filled["B2"].value, filled["E2"].value), ("見本 花子", "50"))
        self.assertEqual((filled["C9"].value, filled["E9"].value), ("**SV6", "**身長"))

    def test_bad_templates_give_a_message(self):
        cases = {"not a workbook": (b"plain text", "zip形式ではないか"),
                 "an old binary workbook": (b"\xd0\xcf\x11\xe0", "古い形式 (.xls)")}
        for why, (data, message) in cases.items():
            with self.subTest(why):
                path = os.path.join(self.work.name, "bad.xls" if "old" in why else "bad.xlsx")
                with open(path, "wb") as f:
                    f.write(data)
                run = subprocess.run([MIRUME, "media", "--data-dir", self.data, path, SAMPLE,
                                      "-o", os.path.join(self.work.name, "never.xlsx")], capture_output=True, text=True)
                self.assertEqual(run.returncode, 1)
                self.assertIn(message, run.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.work.name, "never.xlsx")))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
