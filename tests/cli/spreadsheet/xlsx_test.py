"""guishudi-cli's answers as a spreadsheet keeps them: --format xlsx read
back as a plain zip of XML and by LibreOffice's own reading of it, and
the CSV's region lists kept whole by Calc's default separators.

Usage: xlsx_test.py CLI SAMPLE_DIR [LIBREOFFICE]  (no LIBREOFFICE: those
tests are skipped).
"""
import csv
import io
import os
import pty
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

CLI = SAMPLE = LIBREOFFICE = None
MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"

# Lines of every kind the sample answers: a place with a postcode and an
# area code of leading zeros, one with two area codes, a number as people
# write it, a formula-looking line, a notice, a line of no UTF-8.
LINES = [
    "13009501234",       # 内蒙古呼和浩特市: 010000, 0471
    "13008271234",       # 辽宁省铁岭市: 024;0410
    "+86 130-0038-0123",  # 福建省福州市
    "1861000",           # the extension: 北京市
    "=1+1",
    "130",
    "福建\t张三",
]
COLUMNS = ["input", "number", "place", "province", "city", "card_type",
           "postcodes", "area_codes", "notice"]


def run(args, stdin=b""):
    return subprocess.run([CLI] + args, input=stdin, capture_output=True, check=False)


def sheet_rows(path, sheet="xl/worksheets/sheet1.xml"):
    """The cells of a sheet as texts by column, and the kinds of its cells."""
    with zipfile.ZipFile(path) as book:
        root = ElementTree.fromstring(book.read(sheet))
        styles = ElementTree.fromstring(book.read("xl/styles.xml"))
    formats = [xf.get("numFmtId") for xf in styles.find(MAIN + "cellXfs")]
    rows, kinds = [], set()
    for row in root.iter(MAIN + "row"):
        cells = {}
        for cell in row.iter(MAIN + "c"):
            column = "".join(ch for ch in cell.get("r") if ch.isalpha())
            kinds.add((cell.get("t"), formats[int(cell.get("s", "0"))]))
            cells[ord(column) - ord("A")] = "".join(t.text or "" for t in cell.iter(MAIN + "t"))
        rows.append([cells.get(i, "") for i in range(max(cells) + 1 if cells else 0)])
    return rows


def padded(row, width):
    return row + [""] * (width - len(row))


class XlsxTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="guishudi-xlsx-")
        for name in os.listdir(SAMPLE):
            if name.endswith(".txt"):
                shutil.copy(os.path.join(SAMPLE, name), cls.dir)
        converted = run(["--dir", cls.dir, "convert"])
        assert converted.returncode == 0, converted.stderr
        cls.input = ("\n".join(LINES) + "\n").encode()
        csv_run = run(["--dir", cls.dir, "query", "mobile", "--format", "csv", "-"], cls.input)
        assert csv_run.returncode == 0, csv_run.stderr
        cls.csv_bytes = csv_run.stdout
        cls.csv_rows = list(csv.reader(io.StringIO(csv_run.stdout.decode("utf-8-sig"), newline="")))
        cls.book = os.path.join(cls.dir, "answers.xlsx")
        with open(cls.book, "wb") as out:
            answered = subprocess.run(
                [CLI, "--dir", cls.dir, "query", "mobile", "--format", "xlsx", "-"],
                input=cls.input, stdout=out, stderr=subprocess.PIPE, check=False)
        assert answered.returncode == 0, answered.stderr

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def expected_cells(self):
        # The CSV's fields, its input's formula guard taken off: a text
        # cell runs no formula.
        rows = [list(row) for row in self.csv_rows]
        for row in rows[1:]:
            if row[0][:2] in ("'=", "'+", "'-", "'@"):
                row[0] = row[0][1:]
        return rows

    def test_every_cell_is_text_with_the_csvs_fields(self):
        rows = sheet_rows(self.book)
        self.assertEqual(rows[0], COLUMNS)
        self.assertEqual(len(rows), len(LINES) + 1)
        for got, want in zip(rows, self.expected_cells()):
            self.assertEqual(padded(got, 9), padded(want, 9))
        with zipfile.ZipFile(self.book) as book:
            root = ElementTree.fromstring(book.read("xl/worksheets/sheet1.xml"))
            styles = ElementTree.fromstring(book.read("xl/styles.xml"))
        formats = [xf.get("numFmtId") for xf in styles.find(MAIN + "cellXfs")]
        cells = list(root.iter(MAIN + "c"))
        self.assertTrue(cells)
        for cell in cells:
            # A string in the cell itself, in the text format "@" (49).
            self.assertEqual(cell.get("t"), "inlineStr", cell.get("r"))
            self.assertEqual(formats[int(cell.get("s", "0"))], "49", cell.get("r"))
        hohhot = rows[1]
        self.assertEqual(hohhot[1:9], ["13009501234", "内蒙古呼和浩特市", "内蒙古", "呼和浩特市",
                                       "中国联通", "010000", "0471"] + hohhot[8:9])
        self.assertEqual(rows[2][7], "024;0410")
        self.assertEqual(rows[5][0], "=1+1")
        self.assertEqual(rows[7][0], "福建\t张三")

    def test_a_single_query_and_the_table_too(self):
        one = os.path.join(self.dir, "one.xlsx")
        with open(one, "wb") as out:
            done = subprocess.run([CLI, "--dir", self.dir, "query", "mobile", "13009501234",
                                   "--format", "xlsx"], stdout=out, check=False)
        self.assertEqual(done.returncode, 0)
        self.assertEqual(sheet_rows(one)[1][:8], self.expected_cells()[1][:8])

        table = os.path.join(self.dir, "prefixes.xlsx")
        exported = run(["--dir", self.dir, "export", "table", table])
        self.assertEqual(exported.returncode, 0, exported.stderr)
        as_csv = run(["--dir", self.dir, "export", "table", "-", "--format", "csv"])
        want = list(csv.reader(io.StringIO(as_csv.stdout.decode(), newline="")))
        with zipfile.ZipFile(table) as book:
            self.assertEqual(book.namelist().count("xl/worksheets/sheet1.xml"), 1)
        got = [padded(row, 7) for row in sheet_rows(table)]
        self.assertEqual(got, want)

    def test_not_to_a_terminal(self):
        pid, terminal = pty.fork()
        if pid == 0:
            os.execv(CLI, [CLI, "--dir", self.dir, "query", "mobile", "--format", "xlsx", "-"])
        seen = b""
        while True:
            try:
                piece = os.read(terminal, 4096)
            except OSError:
                break
            if not piece:
                break
            seen += piece
        _, status = os.waitpid(pid, 0)
        self.assertEqual(os.waitstatus_to_exitcode(status), 2)
        self.assertIn(b"not text for a terminal", seen)
        self.assertNotIn(b"PK", seen)

    def libreoffice(self, source, target_filter, infilter=None):
        """source converted by LibreOffice in a profile of the test's own:
        the text of the one file it writes."""
        out = tempfile.mkdtemp(dir=self.dir)
        command = [LIBREOFFICE, "-env:UserInstallation=file://" + self.dir + "/profile",
                   "--headless", "--convert-to", target_filter, "--outdir", out]
        if infilter:
            command.append("--infilter=" + infilter)
        done = subprocess.run(command + [source], capture_output=True, timeout=300, check=False)
        self.assertEqual(done.returncode, 0, done.stderr)
        names = os.listdir(out)
        self.assertEqual(len(names), 1, done.stdout)
        with open(os.path.join(out, names[0]), encoding="utf-8") as written:
            return written.read()

    # CSV out of Calc with every text cell quoted and numbers bare: what
    # Calc took each cell for.
    QUOTED_CSV = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,false,false,false,-1"

    def test_libreoffice_reads_the_cells_as_written(self):
        if LIBREOFFICE is None:
            self.skipTest("no LibreOffice (Debian: libreoffice-calc)")
        text = self.libreoffice(self.book, self.QUOTED_CSV)
        lines = text.splitlines()
        self.assertEqual(lines[0], ",".join('"%s"' % c for c in COLUMNS))
        self.assertIn('"13009501234","13009501234","内蒙古呼和浩特市","内蒙古","呼和浩特市",'
                      '"中国联通","010000","0471",', lines[1])
        self.assertIn('"024;0410"', lines[2])
        # Nothing in the sheet is a number, so nothing stands unquoted.
        rows = list(csv.reader(io.StringIO(text, newline=""), quoting=csv.QUOTE_NONNUMERIC))
        for row in rows:
            for cell in row:
                self.assertIsInstance(cell, str)

    def test_the_csvs_lists_stay_whole_under_calcs_separators(self):
        if LIBREOFFICE is None:
            self.skipTest("no LibreOffice (Debian: libreoffice-calc)")
        answers = os.path.join(self.dir, "answers.csv")
        with open(answers, "wb") as out:
            out.write(self.csv_bytes)
        # Tab, comma and semicolon as separators (9/44/59), quotes ("),
        # UTF-8 (76), from line 1.
        text = self.libreoffice(answers, self.QUOTED_CSV, "CSV:9/44/59,34,76,1")
        rows = list(csv.reader(io.StringIO(text, newline="")))
        self.assertEqual(rows[0], COLUMNS)
        for row in rows:
            self.assertLessEqual(len(row), 9, row)
        self.assertEqual(rows[2][7], "024;0410")
        self.assertEqual(rows[7][0], "福建\t张三")


if __name__ == "__main__":
    CLI, SAMPLE = sys.argv[1], sys.argv[2]
    LIBREOFFICE = sys.argv[3] if len(sys.argv) > 3 and sys.argv[3] else None
    unittest.main(argv=sys.argv[:1], verbosity=2)
