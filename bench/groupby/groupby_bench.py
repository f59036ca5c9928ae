"""Times the filter and GROUP BY of groupby_bench.cpp through pyodbc
(pass-down on) against pymongo running the same pipeline, alternating
rounds; prints the best and median of each and their ratios.

    groupby_bench.py --driver LIB --uri mongodb://HOST:PORT/ [--rounds N]

Reads the customers groupby_bench loaded into docodbc_bench."""

import argparse
import statistics
import time
from urllib.parse import urlsplit

import pymongo
import pyodbc

QUERY = "SELECT age, COUNT(*), MAX(cust_no) FROM customers WHERE cust_no > 1000 GROUP BY age"
PIPELINE = [{"$match": {"cust_no": {"$gt": 1000}}},
            {"$group": {"_id": "$age", "a": {"$sum": 1}, "b": {"$max": "$cust_no"}}}]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("--uri", required=True)
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    parts = urlsplit(args.uri)
    connection = pyodbc.connect("DRIVER=%s;SERVER=%s;PORT=%d;DATABASE=docodbc_bench;EnablePassdownOptimization=1;"
                                "EnableMixedTypeFilter=0" % (args.driver, parts.hostname, parts.port), autocommit=True)
    collection = pymongo.MongoClient(args.uri)["docodbc_bench"]["customers"]

    # The NULL group sorts first.
    def key(row):
        return tuple((value is not None, value) for value in row)

    def odbc():
        return sorted((tuple(r) for r in connection.cursor().execute(QUERY).fetchall()), key=key)

    def mongo():
        return sorted(((d["_id"], d["a"], d["b"]) for d in collection.aggregate(PIPELINE, batchSize=4096,
                                                                                allowDiskUse=True)), key=key)

    times = {"pyodbc": [], "pymongo": []}
    results = {}
    for round_ in range(args.rounds):
        order = [("pyodbc", odbc), ("pymongo", mongo)]
        if round_ % 2:
            order.reverse()
        for name, run in order:
            start = time.perf_counter()
            results[name] = run()
            times[name].append(time.perf_counter() - start)
        print("round %d: pyodbc %.3f s, pymongo %.3f s" % (round_ + 1, times["pyodbc"][-1], times["pymongo"][-1]))
    if results["pyodbc"] != results["pymongo"]:
        raise SystemExit("the two read different groups")
    best = min(times["pyodbc"]) / min(times["pymongo"])
    median = statistics.median(times["pyodbc"]) / statistics.median(times["pymongo"])
    print("%d groups; pyodbc against pymongo: best %.2fx, median %.2fx" % (len(results["pyodbc"]), best, median))


if __name__ == "__main__":
    main()
