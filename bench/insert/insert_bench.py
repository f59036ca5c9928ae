#!/usr/bin/python3
"""Times INSERT of N rows through pyodbc's parameter arrays (fast_executemany,
ARRAY rows a call) into unixODBC and the driver, beside pymongo's insert_many
of the same documents in the same chunks, alternating for several rounds;
prints each round, the best and the median, and their ratio. Asserts nothing
about speed; checks only that each round stored every document.

    insert_bench.py --driver build/lib/libdocodbc_tv64.so [--uri URI] [--rows N] [--array A] [--rounds R]

It writes the collection docodbc_bench.inserts (dropped first); the URI
defaults to $DOCODBC_TEST_URI_JAVA."""

import argparse
import os
import statistics
import sys
import time
from urllib.parse import urlsplit

import pymongo
import pyodbc

DATABASE = "docodbc_bench"
COLLECTION = "inserts"
SQL = "INSERT INTO inserts (_id, seq, name, value, flag) VALUES (?, ?, ?, ?, ?)"


def rows_of(count):
    return [(i, i * 7, "name-%d" % i, i * 0.25, i % 2 == 0) for i in range(1, count + 1)]


def documents_of(rows):
    return [{"_id": r[0], "seq": r[1], "name": r[2], "value": r[3], "flag": r[4]} for r in rows]


def through_pymongo(collection, documents, array):
    for start in range(0, len(documents), array):
        collection.insert_many(documents[start:start + array], ordered=False)


def through_pyodbc(connection, rows, array):
    cursor = connection.cursor()
    cursor.fast_executemany = True
    for start in range(0, len(rows), array):
        cursor.executemany(SQL, rows[start:start + array])
    cursor.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--driver", required=True, help="the driver's shared library")
    parser.add_argument("--uri", default=os.environ.get("DOCODBC_TEST_URI_JAVA"))
    parser.add_argument("--rows", type=int, default=100000)
    parser.add_argument("--array", type=int, default=1000)
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    if not args.uri:
        sys.exit("insert_bench.py: give --uri or set DOCODBC_TEST_URI_JAVA")
    parts = urlsplit(args.uri)
    client = pymongo.MongoClient(args.uri)
    collection = client[DATABASE][COLLECTION]
    collection.drop()
    # One document for the driver's sampling to find the columns in; not part of any round.
    collection.insert_one({"_id": 0, "seq": 0, "name": "seed", "value": 0.5, "flag": True})
    connection = pyodbc.connect("DRIVER=%s;SERVER=%s;PORT=%d;DATABASE=%s;" %
                                (os.path.abspath(args.driver), parts.hostname, parts.port, DATABASE), autocommit=True)
    rows = rows_of(args.rows)
    times = {"pymongo": [], "pyodbc": []}
    # Both sides start from what they take: tuples for pyodbc, dictionaries for pymongo.
    documents = documents_of(rows)
    runs = {"pymongo": lambda: through_pymongo(collection, documents, args.array),
            "pyodbc": lambda: through_pyodbc(connection, rows, args.array)}
    for round_ in range(args.rounds):
        order = ("pymongo", "pyodbc") if round_ % 2 == 0 else ("pyodbc", "pymongo")
        for name in order:
            collection.delete_many({"_id": {"$gt": 0}})
            start = time.perf_counter()
            runs[name]()
            times[name].append(time.perf_counter() - start)
            stored = collection.count_documents({"_id": {"$gt": 0}})
            if stored != args.rows:
                sys.exit("insert_bench.py: %s stored %d documents, not %d" % (name, stored, args.rows))
        print("round %d: pymongo %.3f s, pyodbc %.3f s (%.2fx)" %
              (round_ + 1, times["pymongo"][-1], times["pyodbc"][-1], times["pyodbc"][-1] / times["pymongo"][-1]),
              flush=True)
    best = {name: min(values) for name, values in times.items()}
    median = {name: statistics.median(values) for name, values in times.items()}
    print("%d rows in arrays of %d, %d rounds" % (args.rows, args.array, args.rounds))
    for name, label in (("pymongo", "pymongo insert_many"), ("pyodbc", "pyodbc parameter arrays")):
        print("%s: best %.3f s, median %.3f s" % (label, best[name], median[name]))
    print("ratio: best %.2fx, median %.2fx" % (best["pyodbc"] / best["pymongo"], median["pyodbc"] / median["pymongo"]))
    connection.close()
    collection.drop()


if __name__ == "__main__":
    main()
