"""That the SQLite extension and the Dask example answer the bench's million
numbers with the same fields as the command line's CSV batch, row by row.
Prints key=value lines for scripts/bench_table.py: the rows compared, the
rows the same, and for Dask the whole run's time (one run, its cluster's
start included).

    same_answers.py sqlite CALLS_DB EXTENSION DATABASE_DIR BATCH_CSV
    same_answers.py dask NUMBERS DATABASE_DIR BATCH_CSV WORK_DIR
"""
import csv
import glob
import os
import subprocess
import sys
import time

COLUMNS = ("place", "province", "city", "card_type", "postcodes", "area_codes")


def batch_rows(batch_csv):
    with open(batch_csv, encoding="utf-8-sig", newline="") as answers:
        for row in csv.DictReader(answers):
            yield [row[name] for name in COLUMNS]


def sqlite(calls_db, extension, database, batch_csv):
    calls = ", ".join(f"guishudi_{name}(number)" for name in COLUMNS)
    script = (f".load {extension}\n.output /dev/null\nSELECT guishudi_use('{database}');\n"
              f".output stdout\n.mode csv\nSELECT {calls} FROM calls ORDER BY rowid;\n")
    done = subprocess.run(["sqlite3", calls_db], input=script, capture_output=True, text=True,
                          check=True)
    got = csv.reader(done.stdout.splitlines())
    compared = same = 0
    for row, want in zip(got, batch_rows(batch_csv)):
        compared += 1
        same += row == want
    print(f"compared={compared} same={same}")


def dask(numbers_path, database, batch_csv, work):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                    "examples"))
    import dask_call_records
    with open(numbers_path) as text:
        numbers = text.read().split()
    records = os.path.join(work, "records")
    os.makedirs(records, exist_ok=True)
    partitions = 8
    size = (len(numbers) + partitions - 1) // partitions
    for p in range(partitions):
        with open(os.path.join(records, f"calls-{p}.csv"), "w", encoding="utf-8") as out:
            out.write("call_id,caller\n")
            out.writelines(f"{i},{numbers[i]}\n"
                           for i in range(p * size, min(len(numbers), (p + 1) * size)))
    start = time.perf_counter()
    written = dask_call_records.run(os.path.join(records, "calls-*.csv"),
                                    os.path.join(work, "answered"), database=database, workers=2)
    elapsed_ms = (time.perf_counter() - start) * 1000
    compared = same = 0
    want = batch_rows(batch_csv)
    for path in sorted(written, key=lambda p: int(p.rsplit("-", 1)[1][:-4])):
        with open(path, encoding="utf-8", newline="") as answered:
            for row in csv.DictReader(answered):
                compared += 1
                same += [row[f"caller_{name}"] for name in COLUMNS] == next(want)
    print(f"compared={compared} same={same} median_ms={elapsed_ms:.0f} partitions={partitions}")
    for path in glob.glob(os.path.join(work, "answered", "*")):
        os.remove(path)


if __name__ == "__main__":
    what, *arguments = sys.argv[1:]
    if what == "sqlite":
        sqlite(*arguments)
    elif what == "dask":
        dask(*arguments)
    else:
        sys.exit(__doc__)
