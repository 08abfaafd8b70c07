"""The Python rows of scripts/bench: a million numbers answered by the
module's mobile_many from a numpy array, or by the pure-Python phone.dat
reader through a pandas map, in process. Prints key=value lines as
bench/run_measured does: the median and best of the repetitions, the rows
answered, the process's peak resident size.

    lookups.py module DATABASE_DIR NUMBERS REPEAT [BATCH_CSV]
    lookups.py phone_dat PHONE_DAT NUMBERS REPEAT [PhoneDat|PhoneDatWithPrefixList]
"""
import os
import resource
import statistics
import sys
import time

import numpy


def timed(run, repeat):
    times, result = [], None
    for _ in range(repeat):
        result = None  # one run's answer held at a time, for the peak
        start = time.perf_counter()
        result = run()
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times), min(times), result


def report(median_ms, min_ms, answered):
    peak_kb = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    print(f"median_ms={median_ms:.1f} min_ms={min_ms:.1f} answered={answered} peak_kb={peak_kb}")


def read_numbers(path):
    with open(path) as numbers:
        return numbers.read().split()


def module(database, numbers_path, repeat, batch_csv=None):
    import guishudi
    # Read straight into the array, with no str a number on the way, so
    # that the peak is the module's and its columns'.
    with open(numbers_path) as text:
        numbers = numpy.fromstring(text.read(), dtype=numpy.int64, sep=" ")
    db = guishudi.open(database)
    db.mobile_many(numbers[:1000])  # the place texts made once, as any use does
    median, best, columns = timed(lambda: db.mobile_many(numbers), repeat)
    report(median, best, int(numpy.count_nonzero(columns["place_id"])))
    if batch_csv:
        print(f"same_as_batch={rows_as_in_batch(columns, batch_csv)}")


def rows_as_in_batch(columns, batch_csv):
    """How many rows have every column as the CSV batch wrote it for the
    same number (its empty fields as None)."""
    import csv
    names = ("number",) + tuple(c for c in columns if c not in ("number", "place_id",
                                                                 "card_type_id"))
    same = 0
    with open(batch_csv, encoding="utf-8-sig", newline="") as answers:
        for i, row in enumerate(csv.DictReader(answers)):
            want = [row[n] or None for n in names]
            got = [str(columns["number"][i])] + [columns[n][i] for n in names[1:]]
            same += got == want
    return same


def phone_dat(path, numbers_path, repeat, reader_name="PhoneDat"):
    import pandas
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import phone_dat_reader
    reader = getattr(phone_dat_reader, reader_name)(path)
    frame = pandas.DataFrame({"number": read_numbers(numbers_path)})
    median, best, out = timed(lambda: phone_dat_reader.add_columns(frame, reader), repeat)
    report(median, best, int(out["province"].notna().sum()))


if __name__ == "__main__":
    what, *arguments = sys.argv[1:]
    if what == "module":
        module(arguments[0], arguments[1], int(arguments[2]), *arguments[3:])
    elif what == "phone_dat":
        phone_dat(arguments[0], arguments[1], int(arguments[2]), *arguments[3:])
    else:
        sys.exit(__doc__)
