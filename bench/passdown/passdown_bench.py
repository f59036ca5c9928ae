#!/usr/bin/python3
"""Times what the pass-down sends MongoDB against pymongo doing the same by
hand, over the customers groupby_bench loads into docodbc_bench (a million
by default), alternating the two for several rounds; prints each round, the
best and the median, and their ratio. Asserts nothing about speed.

  lookup   SELECT cust_no, name FROM customers WHERE _id = ?, prepared once
           and executed for each of LOOKUPS ids, against find_one by _id
  group    a LIKE filter on the text column name and a GROUP BY, against
           the same pipeline by aggregate()
  city     a GROUP BY of the text column address_city, whose groups the
           driver merges as SQL compares text, against the plain pipeline
  update   UPDATE customers SET visits = ? WHERE _id = ? through
           executemany of UPDATES rows, against update_one in a loop

    passdown_bench.py --driver LIB [--uri URI] [--rounds N] [--keys KEYS] [CASE ...]

--keys adds connection keys (EnableMixedTypeFilter=0 by default: the
filters are the plain ones an index serves)."""

import argparse
import os
import random
import statistics
import sys
import time
from urllib.parse import urlsplit

import pymongo
import pyodbc

DATABASE = "docodbc_bench"
LOOKUPS = 1000
UPDATES = 1000
GROUP_QUERY = "SELECT age, COUNT(*), MAX(cust_no) FROM customers WHERE name LIKE 'B%' GROUP BY age"
GROUP_PIPELINE = [{"$match": {"name": {"$gte": "B", "$lt": "C"}}},
                  {"$group": {"_id": "$age", "a": {"$sum": 1}, "b": {"$max": "$cust_no"}}}]
CITY_QUERY = "SELECT address_city, COUNT(*) FROM customers GROUP BY address_city"
CITY_PIPELINE = [{"$group": {"_id": "$address.city", "a": {"$sum": 1}}}]


def lookup_case(connection, collection, ids):
    cursor = connection.cursor()
    sql = "SELECT cust_no, name FROM customers WHERE _id = ?"
    texts = [str(i) for i in ids]

    def odbc():
        found = []
        for text in texts:
            found.append(tuple(cursor.execute(sql, text).fetchone()))
        return found

    def mongo():
        return [(d["cust_no"], d["name"]) for d in
                (collection.find_one({"_id": i}, {"cust_no": True, "name": True}) for i in ids)]

    return odbc, mongo, len(ids)


def group_case(connection, collection, query=GROUP_QUERY, pipeline=GROUP_PIPELINE, fields=("_id", "a", "b")):
    def key(row):
        return tuple((value is not None, value) for value in row)

    def odbc():
        return sorted((tuple(r) for r in connection.cursor().execute(query).fetchall()), key=key)

    def mongo():
        return sorted((tuple(d.get(f) for f in fields) for d in collection.aggregate(pipeline, batchSize=4096,
                                                                                     allowDiskUse=True)), key=key)

    return odbc, mongo, 1


def update_case(connection, collection, ids):
    rounds = [0]

    def odbc():
        rounds[0] += 1
        cursor = connection.cursor()
        cursor.fast_executemany = False
        cursor.executemany("UPDATE customers SET visits = ? WHERE _id = ?",
                           [(rounds[0] * 10 + n % 7, str(i)) for n, i in enumerate(ids)])
        return rounds[0]

    def mongo():
        rounds[0] += 1
        for n, i in enumerate(ids):
            collection.update_one({"_id": i}, {"$set": {"visits": rounds[0] * 10 + n % 7}})
        return rounds[0]

    return odbc, mongo, len(ids)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--driver", required=True, help="the driver's shared library")
    parser.add_argument("--uri", default=os.environ.get("DOCODBC_TEST_URI_JAVA"))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--keys", default="EnableMixedTypeFilter=0")
    parser.add_argument("cases", nargs="*", default=["lookup", "group", "city", "update"])
    args = parser.parse_args()
    if not args.uri:
        sys.exit("passdown_bench.py: give --uri or set DOCODBC_TEST_URI_JAVA")
    parts = urlsplit(args.uri)
    collection = pymongo.MongoClient(args.uri)[DATABASE]["customers"]
    if collection.estimated_document_count() == 0:
        sys.exit("passdown_bench.py: %s.customers is empty; run groupby_bench first" % DATABASE)
    connection = pyodbc.connect("DRIVER=%s;SERVER=%s;PORT=%d;DATABASE=%s;EnablePassdownOptimization=1;%s"
                                % (args.driver, parts.hostname, parts.port, DATABASE, args.keys), autocommit=True)
    chooser = random.Random(57)
    ids = [d["_id"] for d in collection.find({}, {"_id": True}).limit(200000)]
    chosen = chooser.sample(ids, max(LOOKUPS, UPDATES))
    for name in args.cases:
        if name == "lookup":
            odbc, mongo, per = lookup_case(connection, collection, chosen[:LOOKUPS])
        elif name == "group":
            odbc, mongo, per = group_case(connection, collection)
        elif name == "city":
            odbc, mongo, per = group_case(connection, collection, CITY_QUERY, CITY_PIPELINE, ("_id", "a"))
        elif name == "update":
            odbc, mongo, per = update_case(connection, collection, chosen[:UPDATES])
        else:
            sys.exit("passdown_bench.py: no case %s" % name)
        times = {"pyodbc": [], "pymongo": []}
        results = {}
        for round_ in range(args.rounds):
            order = [("pyodbc", odbc), ("pymongo", mongo)]
            if round_ % 2:
                order.reverse()
            for label, run in order:
                start = time.perf_counter()
                results[label] = run()
                times[label].append(time.perf_counter() - start)
            print("%s round %d: pyodbc %.3f s, pymongo %.3f s" % (name, round_ + 1, times["pyodbc"][-1],
                                                                  times["pymongo"][-1]))
            sys.stdout.flush()
        if name != "update" and results["pyodbc"] != results["pymongo"]:
            sys.exit("passdown_bench.py: %s: the two read different rows" % name)
        best = min(times["pyodbc"]) / min(times["pymongo"])
        median = statistics.median(times["pyodbc"]) / statistics.median(times["pymongo"])
        print("%s: pyodbc best %.4f s, median %.4f s (%.1f us per call); pymongo best %.4f s, median %.4f s; "
              "ratio best %.2fx, median %.2fx" % (name, min(times["pyodbc"]), statistics.median(times["pyodbc"]),
                                                 1e6 * statistics.median(times["pyodbc"]) / per,
                                                 min(times["pymongo"]), statistics.median(times["pymongo"]),
                                                 best, median))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
