"""The Dask example on a small local cluster (two worker processes): every
row of every partition it writes against the command line's batch CSV for
the same number, and each worker opened the database once."""
import csv
import os
import random
import sys
import tempfile
import unittest

import distributed

from batch_reference import COLUMNS, DATABASE, batch_csv, some_numbers

sys.path.insert(0, os.environ.get("GUISHUDI_EXAMPLES", "examples"))
import dask_call_records  # noqa: E402

PARTITIONS = 4
ROWS = 300


def write_records(directory):
    """PARTITIONS files of call records; the callers written as people
    write them now and then. Returns every caller in order."""
    rng = random.Random(32)
    numbers = some_numbers(PARTITIONS * ROWS, seed=32)
    callers = []
    for p in range(PARTITIONS):
        with open(os.path.join(directory, f"calls-{p}.csv"), "w", newline="",
                  encoding="utf-8") as out:
            records = csv.writer(out)
            records.writerow(["call_id", "caller", "callee", "seconds"])
            for i in range(ROWS):
                number = numbers[p * ROWS + i]
                caller = rng.choice([number, number, f"+86 {number[:3]}-{number[3:7]}-{number[7:]}",
                                     number[:7], "", "unknown"])
                callers.append(caller)
                records.writerow([p * ROWS + i, caller, rng.choice(numbers), rng.randrange(600)])
    return callers


class DaskExample(unittest.TestCase):
    def test_every_row_has_the_batchs_columns_and_each_worker_opened_once(self):
        # The dashboard on any free port: other builds run this test too.
        with tempfile.TemporaryDirectory() as directory, \
                distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                         dashboard_address=":0") as cluster, \
                distributed.Client(cluster) as client:
            callers = write_records(directory)
            out_dir = os.path.join(directory, "out")
            written = dask_call_records.run(os.path.join(directory, "calls-*.csv"), out_dir,
                                            database=DATABASE, client=client)
            opens = client.run(lambda dask_worker: dask_worker.guishudi_opens)
            rows = []
            for path in sorted(written, key=lambda p: int(p.rsplit("-", 1)[1][:-4])):
                with open(path, newline="", encoding="utf-8") as answered:
                    rows.extend(csv.DictReader(answered))
        self.assertEqual(sorted(opens.values()), [1, 1])
        self.assertEqual(len(written), PARTITIONS)
        self.assertEqual([row["caller"] for row in rows], callers)
        for row, want in zip(rows, batch_csv(callers)):
            got = {name: row[f"caller_{name}"] or None for name in COLUMNS}
            if got["place"] is None and got["card_type"] is None:
                # No answer: the batch may still show the number it asked.
                got["number"] = want["number"]
            self.assertEqual(got, {name: want[name] for name in COLUMNS}, row["caller"])


if __name__ == "__main__":
    unittest.main()
