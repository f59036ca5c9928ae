#!/usr/bin/python3
"""Times pyodbc's fetchall() of SELECT _id, seq, ts, kind, value FROM events
through unixODBC and the driver, beside pymongo reading the same five fields
of the same find into tuples, alternating for several rounds; prints each
round, the best and the median, and their ratio. Asserts nothing about speed.

    select_bench.py --driver build/lib/libdocodbc_tv64.so [--uri URI] [--rounds N]

It reads the collection docodbc_bench.events that select_bench loads (run
that first); the URI defaults to $DOCODBC_TEST_URI_JAVA."""

import argparse
import os
import statistics
import sys
import time
from urllib.parse import urlsplit

import pymongo
import pyodbc

DATABASE = "docodbc_bench"
QUERY = "SELECT _id, seq, ts, kind, value FROM events"
FIELDS = ("_id", "seq", "ts", "kind", "value")
BATCH = 4096  # the driver's default batch size


def through_pymongo(collection):
    projection = {name: True for name in FIELDS}
    return [(str(d["_id"]), d.get("seq"), d.get("ts"), d.get("kind"), d.get("value"))
            for d in collection.find({}, projection, batch_size=BATCH)]


def through_pyodbc(connection):
    cursor = connection.cursor()
    rows = cursor.execute(QUERY).fetchall()
    cursor.close()
    return rows


def timed(run):
    start = time.perf_counter()
    rows = run()
    return time.perf_counter() - start, len(rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--driver", required=True, help="the driver's shared library")
    parser.add_argument("--uri", default=os.environ.get("DOCODBC_TEST_URI_JAVA"))
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    if not args.uri:
        sys.exit("select_bench.py: give --uri or set DOCODBC_TEST_URI_JAVA")
    parts = urlsplit(args.uri)
    client = pymongo.MongoClient(args.uri)
    collection = client[DATABASE]["events"]
    expected = collection.estimated_document_count()
    if expected == 0:
        sys.exit("select_bench.py: %s.events is empty; run select_bench first" % DATABASE)
    connection = pyodbc.connect("DRIVER=%s;SERVER=%s;PORT=%d;DATABASE=%s;" %
                                (os.path.abspath(args.driver), parts.hostname, parts.port, DATABASE), autocommit=True)
    times = {"pymongo": [], "pyodbc": []}
    runs = {"pymongo": lambda: through_pymongo(collection), "pyodbc": lambda: through_pyodbc(connection)}
    for round_ in range(args.rounds):
        order = ("pymongo", "pyodbc") if round_ % 2 == 0 else ("pyodbc", "pymongo")
        for name in order:
            seconds, count = timed(runs[name])
            if count != expected:
                sys.exit("select_bench.py: %s read %d rows, not %d" % (name, count, expected))
            times[name].append(seconds)
        print("round %d: pymongo %.3f s, pyodbc fetchall %.3f s (%.2fx)" %
              (round_ + 1, times["pymongo"][-1], times["pyodbc"][-1], times["pyodbc"][-1] / times["pymongo"][-1]),
              flush=True)
    best = {name: min(values) for name, values in times.items()}
    median = {name: statistics.median(values) for name, values in times.items()}
    print("%d rows, %d rounds" % (expected, args.rounds))
    for name, label in (("pymongo", "pymongo into tuples"), ("pyodbc", "pyodbc fetchall()")):
        print("%s: best %.3f s, median %.3f s" % (label, best[name], median[name]))
    print("ratio: best %.2fx, median %.2fx" % (best["pyodbc"] / best["pymongo"], median["pyodbc"] / median["pymongo"]))
    connection.close()


if __name__ == "__main__":
    main()
