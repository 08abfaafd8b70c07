"""What the tests of the Python module, the SQLite extension and the Dask
example hold their answers against: the command line's batch on the same
database, run as a user runs it, and a small database made from the
sample sources by the command line's own converter.

CTest sets GUISHUDI_CLI (guishudi-cli), GUISHUDI_SAMPLE_SOURCES and,
where the build made one, GUISHUDI_TEST_DATABASE (the default database's
folder, only read); without it the tests run on the sample's database.
"""
import atexit
import csv
import io
import json
import os
import random
import shutil
import subprocess
import tempfile

CLI = os.environ.get("GUISHUDI_CLI", "guishudi-cli")
SAMPLE_SOURCES = os.environ.get("GUISHUDI_SAMPLE_SOURCES", "")

# The batch CSV's columns the bindings give, in its order.
COLUMNS = ("number", "place", "province", "city", "card_type", "postcodes", "area_codes")


def run_batch(lines, fmt, mode="mobile", database=None, options=()):
    """The batch's output for lines, as text."""
    done = subprocess.run([CLI, "--dir", database or DATABASE, "query", mode, *options, "--format", fmt, "-"],
                          input="".join(line + "\n" for line in lines).encode("utf-8"),
                          capture_output=True, check=True, env=dict(os.environ, LANGUAGE="en"))
    return done.stdout.decode("utf-8-sig")


def batch_csv(lines, database=None):
    """One dict per line: the batch CSV's row, its empty fields as None, as
    the bindings give them."""
    rows = list(csv.DictReader(io.StringIO(run_batch(lines, "csv", database=database),
                                           newline="")))
    assert len(rows) == len(lines), (len(rows), len(lines))
    return [{key: (value if value != "" else None) for key, value in row.items()}
            for row in rows]


def batch_json(lines, mode="mobile", database=None, loose=False):
    """One object per line, as the batch's JSON has it."""
    output = run_batch(lines, "json", mode, database, ("--loose",) if loose else ())
    return [json.loads(line) for line in output.splitlines()]


def some_numbers(count, seed):
    """count numbers of 11 digits, the same for a seed: half over every
    block from 130 to 199, half of the prefixes the sample has (1300000 to
    1300999), so that the sample's database answers many."""
    rng = random.Random(seed)
    return [str(rng.randrange(13000000000, 20000000000) if i % 2
                else rng.randrange(13000000000, 13010000000)) for i in range(count)]


def make_sample_database(directory):
    """directory/address.dat, converted from the sample sources."""
    os.makedirs(directory, exist_ok=True)
    for name in ("address.txt", "address_ext.txt", "全国邮编与区号.txt"):
        shutil.copy(os.path.join(SAMPLE_SOURCES, name), directory)
    subprocess.run([CLI, "--dir", directory, "convert"], check=True, capture_output=True)
    return os.path.join(directory, "address.dat")


def _database():
    given = os.environ.get("GUISHUDI_TEST_DATABASE")
    if given:
        return given
    scratch = tempfile.TemporaryDirectory()
    atexit.register(scratch.cleanup)
    return os.path.dirname(make_sample_database(os.path.join(scratch.name, "sample")))


# The folder of the database every test asks.
DATABASE = _database()
