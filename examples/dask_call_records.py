#!/usr/bin/python3
"""Adds guishudi's columns to a partitioned CSV of call records, on a local
Dask cluster of worker processes.

    python3 examples/dask_call_records.py 'calls/part-*.csv' out/ \\
        [--column caller] [--database /usr/lib/x86_64-linux-gnu/guishudi] [--workers 4]

Each input file is one partition; each output file (out/part-0.csv, ...)
is its partition with the columns of the number in --column beside it,
named as the command line's CSV names them after a prefix: caller_number,
caller_place, caller_province, caller_city, caller_card_type,
caller_postcodes, caller_area_codes (empty where the CSV is empty).

Every worker opens the database once, when it starts (a worker plugin),
and answers each partition with one mobile_many call: no lookup goes
through Python row by row, and no partition opens the file again.
"""
import argparse
import os

import dask.dataframe
import distributed

import guishudi


class OpenDatabase(distributed.WorkerPlugin):
    """Opens the database on each worker as it starts; the handle lives on
    the worker (worker.guishudi_database) for every task it runs."""

    name = "guishudi-database"

    def __init__(self, path):
        self.path = path

    def setup(self, worker):
        worker.guishudi_database = guishudi.open(self.path)
        worker.guishudi_opens = getattr(worker, "guishudi_opens", 0) + 1

    def teardown(self, worker):
        worker.guishudi_database.close()


def add_columns(partition, column):
    """The partition with the columns of its numbers in column beside it."""
    database = distributed.get_worker().guishudi_database
    found = database.mobile_many(partition[column].tolist())
    out = partition.copy()
    for name in guishudi.COLUMNS:
        out[f"{column}_{name}"] = found[name]
    return out


def run(records, out_dir, column="caller", database=None, workers=2, client=None):
    """Reads records (a glob of CSV files), adds the columns and writes one
    CSV per partition into out_dir; returns the files written. A client
    given is used as it is; otherwise a local cluster of worker processes
    is made for the run."""
    own = client is None
    if own:
        # The dashboard on any free port, so that runs side by side never meet.
        cluster = distributed.LocalCluster(n_workers=workers, threads_per_worker=1,
                                           processes=True, dashboard_address=":0")
        client = distributed.Client(cluster)
    try:
        client.register_worker_plugin(OpenDatabase(database or guishudi.default_path()))
        # Every field as text: a number keeps the way it was written, and
        # an empty field stays empty.
        calls = dask.dataframe.read_csv(records, dtype=str, keep_default_na=False,
                                        blocksize=None)
        meta = calls._meta.assign(
            **{f"{column}_{name}": "" for name in guishudi.COLUMNS}).astype(object)
        answered = calls.map_partitions(add_columns, column, meta=meta)
        os.makedirs(out_dir, exist_ok=True)
        return answered.to_csv(os.path.join(out_dir, "part-*.csv"), index=False)
    finally:
        if own:
            client.close()
            cluster.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("records", help="the call records: a glob of CSV files")
    parser.add_argument("out_dir", help="where the answered partitions go")
    parser.add_argument("--column", default="caller", help="the column of numbers")
    parser.add_argument("--database", help="address.dat or its folder (default: the installed)")
    parser.add_argument("--workers", type=int, default=os.cpu_count(),
                        help="worker processes of the local cluster")
    arguments = parser.parse_args()
    for path in run(arguments.records, arguments.out_dir, arguments.column, arguments.database,
                    arguments.workers):
        print(path)


if __name__ == "__main__":
    main()
