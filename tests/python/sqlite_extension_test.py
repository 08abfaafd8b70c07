"""The SQLite extension in Debian's sqlite3 shell, as a user loads it
(.load), over a table of numbers: every column against the command line's
batch CSV, and what it gives for values that are no number and for a
database it cannot open."""
import csv
import io
import os
import subprocess
import tempfile
import unittest

from batch_reference import CLI, COLUMNS, DATABASE, batch_csv, some_numbers

EXTENSION = os.path.splitext(os.environ.get("GUISHUDI_SQLITE_EXTENSION", "mod_guishudi"))[0]
FUNCTIONS = ("guishudi_place", "guishudi_province", "guishudi_city", "guishudi_card_type",
             "guishudi_postcodes", "guishudi_area_codes")
NULL = "<null>"


def sqlite(script, database=":memory:"):
    """The shell's CSV output of script, with the extension loaded and the
    test's database in use; NULL shown as NULL."""
    head = (f".load {EXTENSION}\n.mode csv\n.nullvalue {NULL}\n"
            f".output /dev/null\nSELECT guishudi_use('{DATABASE}');\n.output stdout\n")
    done = subprocess.run(["sqlite3", "-bail", database], input=(head + script).encode("utf-8"),
                          capture_output=True)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def quoted(text):
    return "'" + text.replace("'", "''") + "'"


class Extension(unittest.TestCase):
    def test_a_table_of_numbers_gets_the_batchs_columns(self):
        # With places whose regions repeat a postcode or an area code.
        numbers = some_numbers(2000, seed=31) + ["1300013", "+86 130-0000-1234",
                                                  "１３０００００１２３４", "19919999999", "abc", "",
                                                  "13007701234", "13008271234"]
        expected = batch_csv(numbers)
        with tempfile.TemporaryDirectory() as directory:
            # Numbers as integers where they are digits alone, as a table
            # of call records holds them, and as texts otherwise.
            values = ",".join(f"({n})" if n.isascii() and n.isdigit() else f"({quoted(n)})"
                              for n in numbers)
            script = (f"CREATE TABLE calls(id INTEGER PRIMARY KEY, number);\n"
                      f"INSERT INTO calls(number) VALUES {values};\n"
                      f"SELECT {', '.join(f'{f}(number)' for f in FUNCTIONS)} FROM calls "
                      f"ORDER BY id;\n")
            status, output, error = sqlite(script, os.path.join(directory, "calls.db"))
        self.assertEqual(status, 0, error)
        rows = list(csv.reader(io.StringIO(output, newline="")))
        self.assertEqual(len(rows), len(numbers))
        for number, row, want in zip(numbers, rows, expected):
            got = [None if value == NULL else value for value in row]
            self.assertEqual(got, [want[name] for name in COLUMNS[1:]], number)

    def test_the_functions_agree_with_a_join_on_the_exported_table(self):
        # The warehouse's way, in the same database: the command line's
        # table of every prefix loaded as rows, joined on the first seven
        # digits; both ways must give the same six columns for every row.
        numbers = [int(n) for n in some_numbers(2000, seed=33)]
        with tempfile.TemporaryDirectory() as directory:
            table = os.path.join(directory, "prefixes.csv")
            subprocess.run([CLI, "--dir", DATABASE, "export", "table", table], check=True,
                           capture_output=True)
            columns = ", ".join(name for name in COLUMNS[1:])
            joined = ", ".join(f"nullif(t.{name}, '')" for name in COLUMNS[1:])
            called = ", ".join(f"{f}(c.number)" for f in FUNCTIONS)
            script = (f"CREATE TABLE calls(id INTEGER PRIMARY KEY, number INTEGER);\n"
                      f"INSERT INTO calls(number) VALUES {','.join(f'({n})' for n in numbers)};\n"
                      f"CREATE TABLE prefixes(prefix INTEGER PRIMARY KEY, {columns});\n"
                      f".import --csv --skip 1 {table} prefixes\n"
                      f"SELECT count(*) FROM calls c LEFT JOIN prefixes t "
                      f"ON t.prefix = substr(c.number, 1, 7) WHERE ({joined}) IS NOT ({called});\n"
                      f"SELECT count(*) FROM calls WHERE guishudi_place(number) IS NOT NULL;\n")
            status, output, error = sqlite(script, os.path.join(directory, "calls.db"))
        self.assertEqual(status, 0, error)
        differing, answered = (int(line) for line in output.split())
        self.assertEqual(differing, 0)
        self.assertGreater(answered, 500)

    def test_values_that_are_no_number_give_null(self):
        status, output, error = sqlite(
            "SELECT quote(guishudi_place(v)), quote(guishudi_card_type(v)) FROM (SELECT NULL AS v "
            "UNION ALL SELECT 13000001234.5 UNION ALL SELECT x'3133303030303031323334' "
            "UNION ALL SELECT -1 UNION ALL SELECT 9223372036854775807 "
            "UNION ALL SELECT 'abc' UNION ALL SELECT char(49,51,48,0,48,48,48,49,50,51,52));\n")
        self.assertEqual(status, 0, error)
        self.assertEqual(output.splitlines(), ["NULL,NULL"] * 7)

    def test_a_database_it_cannot_open_is_an_error_with_the_reason(self):
        with tempfile.TemporaryDirectory() as directory:
            status, output, error = sqlite(f"SELECT guishudi_use('{directory}');\n")
            self.assertNotEqual(status, 0)
            self.assertIn("address.dat", error)
            # Without -bail the shell goes on: the database used before stays.
            status, output, error = sqlite(f".bail off\nSELECT guishudi_use('{directory}');\n"
                                           "SELECT guishudi_city(13000001234);\n")
            self.assertIn("address.dat", error)
            self.assertEqual(next(csv.reader([output.strip()])), ["济南市"])


if __name__ == "__main__":
    unittest.main()
