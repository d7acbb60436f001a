#!/usr/bin/env python3
"""Times `mirume sheet` writing a result sheet PDF against LibreOffice headless converting a
comparable one-page document (the same texts on an A4 sheet) to PDF, side by side in one run.

    bench/sheet_vs_libreoffice.py BUILD/bin/mirume resources/samples/sample_woman40.mls [--runs 5]

Prints the median wall time of each and the ratio. Skips (exit 0) when soffice is missing.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from xml.sax.saxutils import escape


def timed(command, env=None):
    start = time.perf_counter()
    subprocess.run(command, check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return time.perf_counter() - start


def sheet_lines(pdf):
    """The sheet's own texts, so that both programs lay out the same words."""
    if shutil.which("pdftotext") is None:
        return ["結果シート"] * 80
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True, capture_output=True, text=True).stdout
    return [line.strip() for line in text.splitlines() if line.strip()]


def flat_ods(lines):
    """A one-page A4 spreadsheet in two columns of small text, the lines split between them."""
    half = (len(lines) + 1) // 2
    rows = []
    for i in range(half):
        cells = []
        for line in (lines[i], lines[i + half] if i + half < len(lines) else ""):
            cells.append('<table:table-cell office:value-type="string" table:style-name="c"><text:p>%s</text:p>'
                         '</table:table-cell>' % escape(line))
        rows.append('<table:table-row table:style-name="r">%s</table:table-row>' % "".join(cells))
    return """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <style:page-layout style:name="pm"><style:page-layout-properties fo:page-width="210mm" fo:page-height="297mm"
  style:print-orientation="portrait" fo:margin="10mm" style:scale-to-pages="1"/></style:page-layout>
 <style:style style:name="co" style:family="table-column"><style:table-column-properties style:column-width="95mm"/></style:style>
 <style:style style:name="r" style:family="table-row"><style:table-row-properties style:row-height="4.5mm"/></style:style>
 <style:style style:name="c" style:family="table-cell"><style:text-properties style:font-name="Noto Sans CJK JP"
  fo:font-size="8pt" style:font-name-asian="Noto Sans CJK JP" style:font-size-asian="8pt"/></style:style>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Default" style:page-layout-name="pm"/></office:master-styles>
<office:body><office:spreadsheet><table:table table:name="結果シート">
<table:table-column table:style-name="co" table:number-columns-repeated="2"/>
%s
</table:table></office:spreadsheet></office:body></office:document>
""" % "\n".join(rows)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mirume")
    parser.add_argument("sample")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    soffice = shutil.which("soffice")
    if soffice is None:
        print("soffice が見つからないため、比較を行いません。")
        return 0

    with tempfile.TemporaryDirectory(prefix="sheetbench") as work:
        env = dict(os.environ, HOSHILOOM_DATA_DIR=os.path.join(work, "data"), QT_QPA_PLATFORM="offscreen")
        pdf = os.path.join(work, "sheet.pdf")
        sheet = [args.mirume, "sheet", args.sample, "-o", pdf]
        timed(sheet, env)   # the first run creates the data folder
        mirume_times = [timed(sheet, env) for _ in range(args.runs)]

        document = os.path.join(work, "sheet.fods")
        with open(document, "w", encoding="utf-8") as out:
            out.write(flat_ods(sheet_lines(pdf)))
        profile = "file://" + os.path.join(work, "lo-profile")
        convert = [soffice, "-env:UserInstallation=" + profile, "--headless", "--convert-to", "pdf",
                   "--outdir", os.path.join(work, "lo"), document]
        timed(convert)      # the first run creates LibreOffice's profile
        office_times = [timed(convert) for _ in range(args.runs)]

    m = statistics.median(mirume_times)
    o = statistics.median(office_times)
    print("mirume sheet → PDF:          %7.1f ms (median of %d)" % (m * 1000, args.runs))
    print("LibreOffice headless → PDF:  %7.1f ms (median of %d)" % (o * 1000, args.runs))
    print("ratio mirume / LibreOffice:  %7.3f" % (m / o))
    return 0


if __name__ == "__main__":
    sys.exit(main())
