#!/usr/bin/python3
"""Writes the shipped hand-out templates of resources/Media from handouts.txt.

    tools/mediagen/make_media.py [OUT_DIR]     (default: resources/Media)

Each block of handouts.txt becomes P.xlsx (python3-openpyxl) and P.txt, the description in
CP932 with CR LF line ends, as the media window reads it. The previews P.png are made from the
filled output by make_previews.sh.
"""
import os
import sys

from openpyxl import Workbook
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
from openpyxl.utils import range_boundaries

FONT = "Noto Sans CJK JP"
THIN = Side(style="thin", color="808080")
BOX = Border(left=THIN, right=THIN, top=THIN, bottom=THIN)
STYLES = {
    "題": dict(font=Font(name=FONT, size=18, bold=True, color="1F4E79"),
              alignment=Alignment(horizontal="center", vertical="center")),
    "副題": dict(font=Font(name=FONT, size=12, bold=True, color="1F4E79"),
                alignment=Alignment(vertical="center")),
    "見出し": dict(font=Font(name=FONT, size=10, bold=True), border=BOX,
                  fill=PatternFill("solid", fgColor="DDEBF7"),
                  alignment=Alignment(vertical="center", wrap_text=True)),
    "値": dict(font=Font(name=FONT, size=11), border=BOX, alignment=Alignment(vertical="center")),
    "数値": dict(font=Font(name=FONT, size=11), border=BOX,
                alignment=Alignment(horizontal="right", vertical="center")),
    "表頭": dict(font=Font(name=FONT, size=10, bold=True, color="FFFFFF"), border=BOX,
                fill=PatternFill("solid", fgColor="2F75B5"),
                alignment=Alignment(horizontal="center", vertical="center", wrap_text=True)),
    "表": dict(font=Font(name=FONT, size=10), border=BOX, alignment=Alignment(vertical="center")),
    "表数": dict(font=Font(name=FONT, size=10), border=BOX, alignment=Alignment(horizontal="right", vertical="center")),
    "注": dict(font=Font(name=FONT, size=9, color="595959"),
              alignment=Alignment(vertical="top", wrap_text=True)),
    "枠": dict(font=Font(name=FONT, size=11), border=BOX,
              alignment=Alignment(vertical="top", wrap_text=True)),
}


def parse(path):
    """The blocks of the description: (path, lines of (keyword, words))."""
    blocks = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            if line.startswith("["):
                blocks.append({"path": line.strip("[]"), "lines": [], "description": []})
                continue
            if not blocks:
                sys.exit(f"{path}:{number}: a line before the first [block]")
            keyword, _, rest = line.partition(" ")
            blocks[-1]["lines"].append((number, keyword, rest))
    return blocks


def style(ws, ref, name):
    min_col, min_row, max_col, max_row = range_boundaries(ref)
    for row in ws.iter_rows(min_row=min_row, max_row=max_row, min_col=min_col, max_col=max_col):
        for cell in row:
            for key, value in STYLES[name].items():
                setattr(cell, key, value)


def put(ws, ref, name, text):
    min_col, min_row, max_col, max_row = range_boundaries(ref)
    if (min_col, min_row) != (max_col, max_row):
        ws.merge_cells(ref)
    style(ws, ref, name)
    ws.cell(row=min_row, column=min_col).value = text.replace("\\n", "\n")


def build(block, source):
    wb = Workbook()
    ws = wb.active
    ws.title = os.path.basename(block["path"])
    ws.sheet_view.showGridLines = False
    ws.sheet_format.defaultRowHeight = 18
    description = []
    for number, keyword, rest in block["lines"]:
        words = rest.split(" ", 2)
        if keyword == "説明":
            description.append(rest)
        elif keyword == "用紙":
            ws.page_setup.paperSize = ws.PAPERSIZE_A4
            ws.page_setup.orientation = "landscape" if rest == "横" else "portrait"
            ws.sheet_properties.pageSetUpPr.fitToPage = True
            ws.page_setup.fitToWidth = 1
            ws.page_setup.fitToHeight = 1
        elif keyword == "列":
            ws.column_dimensions[words[0]].width = float(words[1])
        elif keyword == "行":
            ws.row_dimensions[int(words[0])].height = float(words[1])
        elif keyword == "セル":
            if len(words) < 3 or words[1] not in STYLES:
                sys.exit(f"{source}:{number}: セル RANGE STYLE TEXT expected")
            put(ws, words[0], words[1], words[2])
        elif keyword == "罫":
            if len(words) < 2 or words[1] not in STYLES:
                sys.exit(f"{source}:{number}: 罫 RANGE STYLE expected")
            style(ws, words[0], words[1])
        elif keyword == "@献立":
            first, count = int(words[0]), int(words[1])
            for k in range(count):
                n = k + 1
                put(ws, f"B{first + k}", "表", "")
                put(ws, f"C{first + k}", "表", f"**献立料理{n}")
                put(ws, f"D{first + k}", "表数", f"**献立料理分量{n}")
                for g, col in enumerate("EFGHI", 1):
                    put(ws, f"{col}{first + k}", "表数", f"**献立料理Sv({g}, {n})")
        elif keyword == "@活動":
            first, lines = int(words[0]), int(words[1])
            names = ["**行動名", "**行動開始時間", "**行動終了時間", "**行動時間", "**行動METs",
                     "**行動METs時", "**行動エネルギー"]
            for k in range(lines):
                argument = f"終{lines}" if k == lines - 1 else str(k + 1)
                for col, name in zip("BCDEFGH", names):
                    put(ws, f"{col}{first + k}", "表" if col == "B" else "表数", name + argument)
        else:
            sys.exit(f"{source}:{number}: unknown keyword {keyword}")
    return wb, description


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "resources", "Media")
    source = os.path.join(here, "handouts.txt")
    for block in parse(source):
        wb, description = build(block, source)
        target = os.path.join(out, block["path"])
        os.makedirs(os.path.dirname(target), exist_ok=True)
        wb.save(target + ".xlsx")
        with open(target + ".txt", "wb") as f:
            f.write("\r\n".join(description).encode("cp932") + b"\r\n")
    folder = os.path.join(out, "記録用紙.txt")
    with open(folder, "wb") as f:
        f.write("日々の食事と活動を記録して振り返るための用紙です。\r\n".encode("cp932"))


if __name__ == "__main__":
    main()
