#!/usr/bin/python3
"""Times a connect and disconnect through pyodbc, unixODBC and the driver
beside pymongo's client, ping and close against the same server,
alternating for several rounds; prints the best and the median round in
milliseconds per connect and their ratio. Asserts nothing about speed.

    connect_bench.py --driver build/lib/libdocodbc_tv64.so [--uri URI] [--rounds N] [--connects N]

The URI defaults to $DOCODBC_TEST_URI_JAVA; the database is docodbc_stmt
(stmt_bench writes its one document)."""

import argparse
import os
import statistics
import sys
import time
from urllib.parse import urlsplit

import pymongo
import pyodbc

DATABASE = "docodbc_stmt"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--driver", required=True, help="the driver's shared library")
    parser.add_argument("--uri", default=os.environ.get("DOCODBC_TEST_URI_JAVA"))
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--connects", type=int, default=30)
    args = parser.parse_args()
    if not args.uri:
        sys.exit("connect_bench.py: give --uri or set DOCODBC_TEST_URI_JAVA")
    pyodbc.pooling = False
    parts = urlsplit(args.uri)
    text = "DRIVER=%s;SERVER=%s;PORT=%d;DATABASE=%s;" % (os.path.abspath(args.driver), parts.hostname, parts.port,
                                                         DATABASE)

    def through_pymongo():
        client = pymongo.MongoClient(args.uri)
        client.admin.command("ping")
        client.close()

    def through_pyodbc():
        pyodbc.connect(text, autocommit=True).close()

    runs = {"pymongo": through_pymongo, "pyodbc": through_pyodbc}
    times = {name: [] for name in runs}
    for run in runs.values():
        run()  # warm
    for round_ in range(args.rounds):
        order = ("pymongo", "pyodbc") if round_ % 2 == 0 else ("pyodbc", "pymongo")
        for name in order:
            start = time.perf_counter()
            for _ in range(args.connects):
                runs[name]()
            times[name].append((time.perf_counter() - start) * 1000.0 / args.connects)
    best = {name: min(values) for name, values in times.items()}
    median = {name: statistics.median(values) for name, values in times.items()}
    print("connect and disconnect (%d rounds of %d)" % (args.rounds, args.connects))
    for name, label in (("pymongo", "pymongo client + ping + close"), ("pyodbc", "pyodbc connect + close")):
        print("  %-34s best %8.2f ms, median %8.2f ms   %6.2fx / %6.2fx" %
              (label, best[name], median[name], best[name] / best["pymongo"], median[name] / median["pymongo"]))


if __name__ == "__main__":
    main()
