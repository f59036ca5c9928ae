#!/usr/bin/python3
"""Finds out what the local test servers support.

    /usr/bin/python3 scripts/server_probe.py [--kind ferretdb|java]... [--markdown] [--keep]

Starts (through scripts/server.sh) the instances a kind can have: plain, --tls,
--mtls and --auth, reads their `info`, and checks authentication mechanisms,
TLS, aggregation stages, query and expression operators, a few commands the
driver relies on, and which BSON values survive a round trip byte for byte.
Instances that were already running are left running; the others are stopped
at the end unless --keep is given.

Every check compares results with the expected ones: "yes" means the answer
was right, not merely that the server did not complain.
"""

import argparse
import datetime
import math
import os
import random
import socket
import ssl
import subprocess
import sys
import uuid
from decimal import Decimal

import bson
import pymongo
from bson import Binary, Decimal128, Int64, ObjectId
from bson.codec_options import CodecOptions
from bson.raw_bson import RawBSONDocument
from pymongo.errors import PyMongoError

SERVER_SH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "server.sh")
CLIENT_OPTS = dict(serverSelectionTimeoutMS=5000, connectTimeoutMS=5000, socketTimeoutMS=15000)
DB = "probe"


class Fail(Exception):
    """A check ran but got a wrong answer."""


def short(err):
    msg = getattr(err, "details", None)
    msg = (msg or {}).get("errmsg") if isinstance(msg, dict) else None
    msg = (msg or str(err)).split(", full error:")[0].strip().splitlines()[0]
    if msg.startswith("[") and "] " in msg:
        msg = msg.rpartition("] ")[2]  # FerretDB puts its Go call stack first
    return msg if len(msg) <= 110 else msg[:107] + "..."


# ------------------------------------------------------------------ instances

class Instance:
    def __init__(self, opts):
        self.opts = opts
        self.info = None
        self.started_here = False
        self.refusal = None

    def ensure(self):
        already = subprocess.run([SERVER_SH, "uri", *self.opts], capture_output=True, text=True)
        res = subprocess.run([SERVER_SH, "start", *self.opts], capture_output=True, text=True)
        if res.returncode == 2:
            self.refusal = res.stderr.strip().replace("server: ", "")
            return False
        if res.returncode != 0:
            raise SystemExit("server.sh start %s failed:\n%s" % (" ".join(self.opts), res.stderr))
        self.started_here = already.returncode != 0
        out = subprocess.run([SERVER_SH, "info", *self.opts], capture_output=True, text=True, check=True)
        self.info = dict(line.split("=", 1) for line in out.stdout.splitlines() if "=" in line)
        return True

    def stop(self):
        if self.started_here:
            subprocess.run([SERVER_SH, "stop", *self.opts], capture_output=True, check=False)

    def client(self, **kw):
        opts = dict(CLIENT_OPTS)
        opts.update(kw)
        return pymongo.MongoClient(self.info["uri"], **opts)

    def bare(self, **kw):
        """A client to this instance's port with nothing from its URI."""
        opts = dict(CLIENT_OPTS)
        opts.update(kw)
        return pymongo.MongoClient(self.info["host"], int(self.info["port"]), **opts)


# ------------------------------------------------------------------ results

class Report:
    def __init__(self, kind):
        self.kind = kind
        self.rows = []  # (section, feature, verdict, note)
        self.facts = []  # (key, value)

    def add(self, section, feature, verdict, note=""):
        self.rows.append((section, feature, verdict, note))
        print("[%s] %-10s %-40s %s%s" % (self.kind, section, feature, verdict,
                                         " (" + note + ")" if note else ""), file=sys.stderr)

    def check(self, section, feature, fn):
        """fn returns None/True (yes), a string (yes, with a note) or raises."""
        try:
            res = fn()
        except Fail as e:
            self.add(section, feature, "wrong", short(e))
        except (PyMongoError, OSError, ssl.SSLError) as e:
            self.add(section, feature, "no", short(e))
        except Exception as e:  # a wrong-shaped answer, e.g. a missing field
            self.add(section, feature, "wrong", "%s: %s" % (type(e).__name__, short(e)))
        else:
            self.add(section, feature, "yes", res if isinstance(res, str) else "")


def expect(got, want, what="result"):
    if got != want:
        raise Fail("%s %r, expected %r" % (what, got, want))


def ids(docs):
    return [x["_id"] for x in docs]


# ------------------------------------------------------------------ data

def d(y, mo, da, h=0, mi=0, s=0, ms=0):
    return datetime.datetime(y, mo, da, h, mi, s, ms * 1000)


ITEMS = [
    {"_id": 1, "name": "apple", "cat": "fruit", "qty": 5, "price": 1.5, "tags": ["red", "sweet"],
     "dims": {"w": 3, "h": 4}, "parts": [{"k": "a", "v": 1}, {"k": "b", "v": 2}],
     "when": d(2024, 1, 15, 10, 30)},
    {"_id": 2, "name": "banana", "cat": "fruit", "qty": 10, "price": 0.25, "tags": ["yellow"],
     "dims": {"w": 1, "h": 7}, "parts": [{"k": "a", "v": 3}],
     "when": d(2024, 3, 1)},
    {"_id": 3, "name": "carrot", "cat": "veg", "qty": 7, "price": 0.75, "tags": [],
     "dims": {"w": 2, "h": 9}, "parts": [],
     "when": d(2023, 12, 31, 23, 59, 59)},
    {"_id": 4, "name": "Date", "cat": "fruit", "qty": 0, "price": 3.0, "tags": ["brown", "sweet"],
     "dims": {"w": 1, "h": 1}, "parts": [{"k": "c", "v": 5}],
     "when": d(2024, 6, 30), "note": None},
]
CATS = [{"_id": "fruit", "label": "Fruit"}, {"_id": "veg", "label": "Vegetable"}]
MORE = [{"_id": 10, "name": "eggplant", "cat": "veg", "qty": 1}]


DECIMALS = [{"_id": 1, "dec": Decimal128("1.10")}, {"_id": 2, "dec": Decimal128("2.25")},
            {"_id": 3, "dec": Decimal128("0.65")}, {"_id": 4, "dec": Decimal128("10.00")}]


def decimals(db):
    if db.decimals.estimated_document_count() != len(DECIMALS):
        db.decimals.drop()
        db.decimals.insert_many([dict(x) for x in DECIMALS])
    return db.decimals


def load(db):
    for name, docs in (("items", ITEMS), ("cats", CATS), ("more", MORE)):
        db.drop_collection(name)
        db[name].insert_many([dict(x) for x in docs])
    for name in ("out_coll", "merge_coll", "types", "cursor", "decimals"):
        db.drop_collection(name)


# ------------------------------------------------------------------ checks

def check_stages(rep, db):
    items = db.items

    def agg(*pipeline):
        return list(items.aggregate(list(pipeline)))

    def sortedby(docs, key="_id"):
        return sorted(docs, key=lambda x: str(x[key]))

    stages = [
        ("$match", lambda: expect(ids(agg({"$match": {"cat": "veg"}})), [3])),
        ("$group", lambda: expect(
            sortedby(agg({"$group": {"_id": "$cat", "q": {"$sum": "$qty"}}})),
            [{"_id": "fruit", "q": 15}, {"_id": "veg", "q": 7}])),
        ("$group (two accumulators)", lambda: expect(
            sortedby(agg({"$group": {"_id": "$cat", "n": {"$sum": 1}, "q": {"$sum": "$qty"}}})),
            [{"_id": "fruit", "n": 3, "q": 15}, {"_id": "veg", "n": 1, "q": 7}])),
        ("$group (compound _id)", lambda: expect(
            sorted(agg({"$group": {"_id": {"c": "$cat", "w": "$dims.w"}, "n": {"$sum": 1}}}),
                   key=lambda x: (x["_id"]["c"], x["_id"]["w"])),
            [{"_id": {"c": "fruit", "w": 1}, "n": 2}, {"_id": {"c": "fruit", "w": 3}, "n": 1},
             {"_id": {"c": "veg", "w": 2}, "n": 1}])),
        ("$group (_id: null)", lambda: expect(
            agg({"$group": {"_id": None, "n": {"$sum": 1}}}), [{"_id": None, "n": 4}])),
        ("$project (inclusion)", lambda: expect(
            sortedby(agg({"$project": {"_id": 0, "name": 1, "dims.h": 1}}), "name"),
            [{"name": "Date", "dims": {"h": 1}}, {"name": "apple", "dims": {"h": 4}},
             {"name": "banana", "dims": {"h": 7}}, {"name": "carrot", "dims": {"h": 9}}])),
        ("$project (exclusion)", lambda: expect(
            agg({"$match": {"_id": 3}}, {"$project": {"tags": 0, "parts": 0, "dims": 0, "when": 0}}),
            [{"_id": 3, "name": "carrot", "cat": "veg", "qty": 7, "price": 0.75}])),
        ("$project (computed field)", lambda: expect(
            sortedby(agg({"$project": {"_id": 0, "name": 1, "h": "$dims.h"}}), "name"),
            [{"name": "Date", "h": 1}, {"name": "apple", "h": 4},
             {"name": "banana", "h": 7}, {"name": "carrot", "h": 9}])),
        ("$sort", lambda: expect(ids(agg({"$sort": {"qty": -1}})), [2, 3, 1, 4])),
        ("$sort (compound, nested key)", lambda: expect(
            ids(agg({"$sort": {"cat": -1, "dims.h": 1}})), [3, 4, 1, 2])),
        ("$limit", lambda: expect(ids(agg({"$sort": {"_id": 1}}, {"$limit": 2})), [1, 2])),
        ("$skip", lambda: expect(ids(agg({"$sort": {"_id": 1}}, {"$skip": 3})), [4])),
        ("$unwind", lambda: expect(
            [(x["_id"], x["tags"]) for x in agg({"$unwind": "$tags"}, {"$sort": {"_id": 1, "tags": 1}})],
            [(1, "red"), (1, "sweet"), (2, "yellow"), (4, "brown"), (4, "sweet")])),
        ("$unwind (preserveNull..., includeArrayIndex)", lambda: expect(
            [(x["_id"], x.get("tags"), x["i"]) for x in agg(
                {"$unwind": {"path": "$tags", "preserveNullAndEmptyArrays": True, "includeArrayIndex": "i"}},
                {"$sort": {"_id": 1, "i": 1}})],
            [(1, "red", 0), (1, "sweet", 1), (2, "yellow", 0), (3, None, None), (4, "brown", 0), (4, "sweet", 1)])),
        ("$lookup (localField/foreignField)", lambda: expect(
            [(x["_id"], [c["label"] for c in x["c"]]) for x in agg(
                {"$lookup": {"from": "cats", "localField": "cat", "foreignField": "_id", "as": "c"}},
                {"$sort": {"_id": 1}})],
            [(1, ["Fruit"]), (2, ["Fruit"]), (3, ["Vegetable"]), (4, ["Fruit"])])),
        ("$lookup (let/pipeline)", lambda: expect(
            [(x["_id"], [c["label"] for c in x["c"]]) for x in agg(
                {"$match": {"_id": {"$in": [1, 3]}}},
                {"$lookup": {"from": "cats", "let": {"c": "$cat"},
                             "pipeline": [{"$match": {"$expr": {"$eq": ["$_id", "$$c"]}}}], "as": "c"}},
                {"$sort": {"_id": 1}})],
            [(1, ["Fruit"]), (3, ["Vegetable"])])),
        ("$sample", lambda: sample(agg({"$sample": {"size": 2}}))),
        ("$count", lambda: expect(agg({"$match": {"cat": "fruit"}}, {"$count": "n"}), [{"n": 3}])),
        ("$addFields", lambda: expect(
            [(x["_id"], x["q2"], x["name"]) for x in agg(
                {"$addFields": {"q2": {"$multiply": ["$qty", 2]}}}, {"$sort": {"_id": 1}})],
            [(1, 10, "apple"), (2, 20, "banana"), (3, 14, "carrot"), (4, 0, "Date")])),
        ("$set", lambda: expect(
            [x["dims"] for x in agg({"$set": {"dims.d": "$qty"}}, {"$sort": {"_id": 1}})],
            [{"w": 3, "h": 4, "d": 5}, {"w": 1, "h": 7, "d": 10}, {"w": 2, "h": 9, "d": 7}, {"w": 1, "h": 1, "d": 0}])),
        ("$unset", lambda: expect(
            sorted(agg({"$match": {"_id": 1}}, {"$unset": ["tags", "dims", "parts"]})[0].keys()),
            sorted(["_id", "name", "cat", "qty", "price", "when"]))),
        ("$replaceRoot", lambda: expect(
            agg({"$sort": {"_id": 1}}, {"$replaceRoot": {"newRoot": "$dims"}}),
            [{"w": 3, "h": 4}, {"w": 1, "h": 7}, {"w": 2, "h": 9}, {"w": 1, "h": 1}])),
        ("$replaceWith", lambda: expect(
            agg({"$match": {"_id": 2}}, {"$replaceWith": {"n": "$name", "h": "$dims.h"}}),
            [{"n": "banana", "h": 7}])),
        ("$facet", lambda: expect(
            agg({"$facet": {"a": [{"$count": "n"}], "b": [{"$match": {"cat": "veg"}}, {"$project": {"_id": 1}}]}}),
            [{"a": [{"n": 4}], "b": [{"_id": 3}]}])),
        ("$bucket", lambda: expect(
            agg({"$bucket": {"groupBy": "$qty", "boundaries": [0, 5, 10, 20], "default": "other",
                             "output": {"n": {"$sum": 1}}}}),
            [{"_id": 0, "n": 1}, {"_id": 5, "n": 2}, {"_id": 10, "n": 1}])),
        ("$sortByCount", lambda: expect(agg({"$sortByCount": "$cat"}),
                                        [{"_id": "fruit", "count": 3}, {"_id": "veg", "count": 1}])),
        ("$out", lambda: (agg({"$match": {"cat": "fruit"}}, {"$out": "out_coll"}),
                          expect(sorted(ids(db.out_coll.find())), [1, 2, 4]))[1]),
        ("$merge", lambda: (agg({"$match": {"cat": "veg"}}, {"$project": {"name": 1}},
                                {"$merge": {"into": "merge_coll"}}),
                            expect(list(db.merge_coll.find()), [{"_id": 3, "name": "carrot"}]))[1]),
        ("$unionWith", lambda: expect(
            sorted(ids(agg({"$project": {"_id": 1}},
                           {"$unionWith": {"coll": "more", "pipeline": [{"$project": {"_id": 1}}]}}))),
            [1, 2, 3, 4, 10])),
    ]
    for name, fn in stages:
        rep.check("stage", name, fn)

    # Accumulators the SQL aggregate functions map to.
    accs = [
        ("$sum", {"$sum": "$qty"}, 22),
        ("$avg", {"$avg": "$qty"}, 5.5),
        ("$min", {"$min": "$name"}, "Date"),
        ("$max", {"$max": "$when"}, d(2024, 6, 30)),
        ("$first", {"$first": "$_id"}, 1),
        ("$last", {"$last": "$_id"}, 4),
        ("$push", {"$push": "$qty"}, [5, 10, 7, 0]),
        ("$addToSet", {"$addToSet": "$cat"}, ["fruit", "veg"]),
        ("$count (accumulator)", {"$count": {}}, 4),
        ("$stdDevPop", {"$stdDevPop": "$qty"}, None),
    ]
    for name, acc, want in accs:
        def run(acc=acc, want=want, name=name):
            got = agg({"$sort": {"_id": 1}}, {"$group": {"_id": None, "v": acc}})[0]["v"]
            if name == "$addToSet":
                got = sorted(got)
            if name == "$stdDevPop":
                if abs(got - math.sqrt(53 / 4)) > 1e-9:
                    raise Fail("got %r" % got)
                return None
            expect(got, want)
        rep.check("accumulator", name, run)


def sample(docs):
    expect(len(docs), 2, "number of documents")
    if len(set(ids(docs))) != 2 or not set(ids(docs)) <= {1, 2, 3, 4}:
        raise Fail("ids %r" % ids(docs))


def check_queries(rep, db):
    items = db.items

    def find(q, **kw):
        return sorted(ids(items.find(q, **kw)))

    queries = [
        ("$expr in find", {"$expr": {"$gt": ["$qty", {"$multiply": ["$price", 4]}]}}, [2, 3]),
        ("$regex", {"name": {"$regex": "^[a-c]"}}, [1, 2, 3]),
        ("$regex with $options i", {"name": {"$regex": "^d", "$options": "i"}}, [4]),
        ("BSON regex value", {"name": bson.regex.Regex("AN", "i")}, [2]),
        ("dotted path into document", {"dims.h": {"$gt": 5}}, [2, 3]),
        ("dotted path into array of documents", {"parts.k": "a"}, [1, 2]),
        ("array index in path (tags.0)", {"tags.0": "red"}, [1]),
        ("array contains value", {"tags": "sweet"}, [1, 4]),
        ("$elemMatch", {"parts": {"$elemMatch": {"k": "a", "v": {"$gt": 2}}}}, [2]),
        ("$size", {"tags": {"$size": 0}}, [3]),
        ("$all", {"tags": {"$all": ["sweet", "red"]}}, [1]),
        ("$in / $nin", {"cat": {"$in": ["veg"]}, "_id": {"$nin": [1]}}, [3]),
        ("$exists", {"note": {"$exists": True}}, [4]),
        ("null matches missing", {"note": None}, [1, 2, 3, 4]),
        ("$type", {"price": {"$type": "double"}, "qty": {"$type": ["int", "long"]}}, [1, 2, 3, 4]),
        ("$and / $or / $nor", {"$or": [{"qty": {"$lt": 1}}, {"$and": [{"cat": "veg"}, {"qty": 7}]}],
                               "$nor": [{"_id": 1}]}, [3, 4]),
        ("$not", {"qty": {"$not": {"$gt": 5}}}, [1, 4]),
        ("$mod", {"qty": {"$mod": [5, 0]}}, [1, 2, 4]),
        ("int vs double comparison", {"qty": {"$gt": 6.5}}, [2, 3]),
        ("date range", {"when": {"$gte": d(2024, 1, 1), "$lt": d(2024, 4, 1)}}, [1, 2]),
    ]
    for name, q, want in queries:
        rep.check("query", name, lambda q=q, want=want: expect(find(q), want))

    # Decimals live in their own collection: a server without decimal128 may
    # drop the connection on the insert, and that must not spoil the rest.
    def decfind(q):
        return sorted(ids(decimals(db).find(q)))
    rep.check("query", "decimal128 comparison", lambda: expect(decfind({"dec": {"$gt": Decimal128("2")}}), [2, 4]))
    rep.check("query", "decimal128 vs int comparison", lambda: expect(decfind({"dec": {"$gte": 1, "$lt": 3}}), [1, 2]))

    rep.check("query", "$expr in $match", lambda: expect(
        ids(items.aggregate([{"$match": {"$expr": {"$eq": ["$dims.w", 1]}}}, {"$sort": {"_id": 1}}])), [2, 4]))
    rep.check("query", "find sort/skip/limit/projection", lambda: expect(
        list(items.find({}, {"name": 1, "_id": 0}).sort("qty", -1).skip(1).limit(2)),
        [{"name": "carrot"}, {"name": "apple"}]))
    rep.check("query", "sort by date", lambda: expect(
        ids(items.find().sort("when", 1)), [3, 1, 2, 4]))

    def dec_sum():
        got = list(decimals(db).aggregate([{"$group": {"_id": None, "s": {"$sum": "$dec"}}}]))[0]["s"]
        if not isinstance(got, Decimal128):
            raise Fail("sum is %s %r, not decimal128" % (type(got).__name__, got))
        expect(got.to_decimal(), Decimal("14.00"), "sum")
    rep.check("query", "decimal128 $sum stays decimal", dec_sum)


def check_expressions(rep, db):
    items = db.items
    exprs = [
        ("field path", "$name", "apple"),
        ("dotted field path", "$dims.h", 4),
        ("$sum (expression)", {"$sum": ["$qty", 1]}, 6),
        ("$cond", {"$cond": [{"$gt": ["$qty", 3]}, "many", "few"]}, "many"),
        ("$switch", {"$switch": {"branches": [{"case": {"$eq": ["$cat", "veg"]}, "then": 1}], "default": 2}}, 2),
        ("$ifNull", {"$ifNull": ["$missing", "dflt"]}, "dflt"),
        ("$eq/$ne/$lt/$gte", {"$and": [{"$eq": ["$qty", 5]}, {"$ne": ["$cat", "veg"]},
                                       {"$lt": ["$price", 2]}, {"$gte": ["$qty", 5]}]}, True),
        ("$and/$or/$not", {"$or": [{"$not": [True]}, {"$and": [True, "$qty"]}]}, True),
        ("$in (expression)", {"$in": ["red", "$tags"]}, True),
        ("$add/$subtract", {"$subtract": [{"$add": ["$qty", 10]}, 1]}, 14),
        ("$multiply/$divide", {"$divide": [{"$multiply": ["$qty", 3]}, 2]}, 7.5),
        ("$mod (expression)", {"$mod": ["$qty", 3]}, 2),
        ("$abs/$ceil/$floor", [{"$abs": -2}, {"$ceil": 1.2}, {"$floor": 1.8}], [2, 2, 1]),
        ("$round/$trunc", [{"$round": [2.567, 2]}, {"$trunc": [2.567, 1]}], [2.57, 2.5]),
        ("$concat", {"$concat": ["$name", "-", "$cat"]}, "apple-fruit"),
        ("$toLower/$toUpper", [{"$toLower": "ABC"}, {"$toUpper": "$name"}], ["abc", "APPLE"]),
        ("$substrCP", {"$substrCP": ["$name", 1, 3]}, "ppl"),
        ("$strLenCP", {"$strLenCP": "héllo"}, 5),
        ("$indexOfCP", {"$indexOfCP": ["$name", "le"]}, 3),
        ("$trim", {"$trim": {"input": "  x  "}}, "x"),
        ("$regexMatch", {"$regexMatch": {"input": "$name", "regex": "^AP", "options": "i"}}, True),
        ("$split", {"$split": ["a,b", ","]}, ["a", "b"]),
        ("$size", {"$size": "$tags"}, 2),
        ("$arrayElemAt", {"$arrayElemAt": ["$parts.v", -1]}, 2),
        ("$filter", {"$filter": {"input": "$parts", "cond": {"$gt": ["$$this.v", 1]}}}, [{"k": "b", "v": 2}]),
        ("$map", {"$map": {"input": "$parts", "in": "$$this.k"}}, ["a", "b"]),
        ("$toString", {"$toString": "$qty"}, "5"),
        ("$toInt/$toDouble", [{"$toInt": "42"}, {"$toDouble": "$qty"}], [42, 5.0]),
        ("$convert with onError", {"$convert": {"input": "x", "to": "int", "onError": -1}}, -1),
        ("$type (expression)", [{"$type": "$price"}, {"$type": "$when"}, {"$type": "$qty"}],
         ["double", "date", "int"]),
        ("$year/$month/$dayOfMonth", [{"$year": "$when"}, {"$month": "$when"}, {"$dayOfMonth": "$when"}],
         [2024, 1, 15]),
        ("$hour/$minute/$second", [{"$hour": "$when"}, {"$minute": "$when"}, {"$second": "$when"}],
         [10, 30, 0]),
        ("$dateToString", {"$dateToString": {"format": "%Y-%m-%d %H:%M:%S", "date": "$when"}},
         "2024-01-15 10:30:00"),
        ("$dateFromString", {"$dateFromString": {"dateString": "2024-01-15T10:30:00Z"}}, d(2024, 1, 15, 10, 30)),
        ("$dateAdd", {"$dateAdd": {"startDate": "$when", "unit": "day", "amount": 1}}, d(2024, 1, 16, 10, 30)),
        ("date arithmetic ($subtract dates)", {"$subtract": [d(2024, 1, 15, 10, 30, 1), "$when"]}, 1000),
        ("$literal", {"$literal": "$notAField"}, "$notAField"),
    ]
    # A list stands for several operators, each in a field of its own: an
    # array of expressions may be taken literally by a server.
    def project(coll, expr, want):
        exprs, wants = (expr, want) if isinstance(expr, list) else ([expr], [want])
        spec = {"_id": 0}
        spec.update(("v%d" % n, e) for n, e in enumerate(exprs))
        got = list(coll.aggregate([{"$match": {"_id": 1}}, {"$project": spec}]))
        expect(got, [{"v%d" % n: w for n, w in enumerate(wants)}])

    for name, expr, want in exprs:
        rep.check("expression", name, lambda expr=expr, want=want: project(items, expr, want))

    for name, expr, want in [
        ("$toDecimal", {"$toDecimal": 5}, Decimal128("5")),
        ("decimal128 arithmetic", {"$add": ["$dec", Decimal128("0.01")]}, Decimal128("1.11")),
    ]:
        rep.check("expression", name, lambda expr=expr, want=want: project(decimals(db), expr, want))


def check_commands(rep, client, db):
    items = db.items
    rep.check("command", "listDatabases", lambda: DB in client.list_database_names() or _raise("probe db missing"))
    rep.check("command", "listCollections", lambda: expect(
        {"items", "cats", "more"} <= set(db.list_collection_names()), True))
    rep.check("command", "count (countDocuments)", lambda: expect(items.count_documents({"cat": "fruit"}), 3))
    rep.check("command", "count (estimated)", lambda: expect(items.estimated_document_count(), 4))
    rep.check("command", "distinct", lambda: expect(sorted(items.distinct("cat")), ["fruit", "veg"]))

    def indexes():
        items.create_index([("cat", 1), ("qty", -1)], name="cat_qty")
        names = [i["name"] for i in items.list_indexes()]
        expect(sorted(names), ["_id_", "cat_qty"])
    rep.check("command", "createIndexes/listIndexes", indexes)

    def cursors():
        db.cursor.insert_many([{"_id": i} for i in range(250)])
        # batch_size forces getMore round trips for both find and aggregate.
        expect(ids(db.cursor.find().sort("_id", 1).batch_size(7)), list(range(250)))
        expect(ids(db.cursor.aggregate([{"$sort": {"_id": 1}}], batchSize=7)), list(range(250)))
        cur = db.cursor.find().batch_size(2)
        next(cur)
        cur.close()  # killCursors
    rep.check("command", "cursors (getMore, killCursors)", cursors)

    def writes():
        c = db.writes
        c.drop()
        c.insert_many([{"_id": 1, "n": 1}, {"_id": 2, "n": 2}])
        expect(c.update_one({"_id": 1}, {"$inc": {"n": 10}}).modified_count, 1)
        expect(c.delete_many({"n": {"$lt": 5}}).deleted_count, 1)
        expect(c.find_one_and_update({"_id": 1}, {"$set": {"x": 1}}, return_document=True),
               {"_id": 1, "n": 11, "x": 1})
        c.drop()
    rep.check("command", "update/delete/findAndModify", writes)

    def collstats():
        st = db.command("collStats", "items")
        expect(st.get("count"), 4, "count")
        return "size=%s" % st.get("size")
    rep.check("command", "collStats", collstats)
    rep.check("command", "dbStats", lambda: db.command("dbStats") and None)
    rep.check("command", "explain (aggregate)", lambda: db.command(
        "explain", {"aggregate": "items", "pipeline": [{"$match": {"_id": 1}}], "cursor": {}}) and None)


def _raise(msg):
    raise Fail(msg)


TYPE_VALUES = [
    ("ObjectId", lambda: ObjectId(), "objectId"),
    ("string (UTF-8)", lambda: "héllo wörld ✓ 日本", "string"),
    ("empty string", lambda: "", "string"),
    ("int32", lambda: -2147483648, "int"),
    ("int64", lambda: Int64(2 ** 62 + 1), "long"),
    ("double", lambda: 0.1, "double"),
    ("double -0.0", lambda: -0.0, "double"),
    ("double NaN", lambda: float("nan"), "double"),
    ("double ±Infinity", lambda: [float("inf"), float("-inf")], "array"),
    ("double 1e308 / 5e-324", lambda: [1e308, 5e-324], "array"),
    ("decimal128", lambda: Decimal128("12345678901234567890.1234567890"), "decimal"),
    ("decimal128 NaN/-0/trailing zeros", lambda: [Decimal128("NaN"), Decimal128("-0"), Decimal128("1.500")], "array"),
    ("bool", lambda: False, "bool"),
    ("date (ms precision)", lambda: d(2024, 2, 29, 12, 34, 56, 789), "date"),
    ("date before 1970", lambda: d(1969, 7, 20, 20, 17, 40), "date"),
    ("binary (subtype 0)", lambda: Binary(b"\x00\x01\xfe\xff", 0), "binData"),
    ("binary (subtype 4, UUID)", lambda: Binary(uuid.UUID(int=0x1234).bytes, 4), "binData"),
    ("null", lambda: None, "null"),
    ("nested document", lambda: {"z": 1, "a": {"b": {"c": [1, {"d": None}]}, "e": {}}, "m": "x"}, "object"),
    ("array (mixed, with documents)", lambda: [1, "two", 3.5, None, {"k": [Int64(5)]}, {}], "array"),
    ("empty array", lambda: [], "array"),
    ("array of arrays", lambda: [[1, 2], [], [[3]]], "array"),
]


def check_types(rep, db):
    raw = db.get_collection("types", codec_options=CodecOptions(document_class=RawBSONDocument))
    for name, make, alias in TYPE_VALUES:
        def run(name=name, make=make, alias=alias):
            doc = {"_id": name, "v": make()}
            db.types.insert_one(doc)
            back = raw.find_one({"_id": name})
            if back is None:
                raise Fail("document not found")
            if back.raw != bson.encode(doc):
                dec = bson.decode(back.raw)
                raise Fail("came back as %r" % (dec.get("v"),))
            # Only a note: whether the server's $type agrees is a query matter.
            try:
                if db.types.find_one({"_id": name, "v": {"$type": alias}}) is None:
                    return "{$type: %r} does not match it" % alias
            except PyMongoError as e:
                return "$type query: " + short(e)
            return None
        rep.check("type", name, run)


def check_auth(rep, plain, auth):
    """Credentials against the --auth instance, and what a plain instance does with them."""
    mechs = ["SCRAM-SHA-1", "SCRAM-SHA-256", "PLAIN"]
    if auth is None:
        # No instance with users: see what the server makes of credentials at all.
        for mech in mechs:
            def run(mech=mech):
                src = "$external" if mech == "PLAIN" else "admin"
                c = plain.bare(username="nobody", password="wrong", authSource=src, authMechanism=mech)
                try:
                    c[DB].items.find_one()
                finally:
                    c.close()
                raise Fail("bogus credentials accepted: nothing is checked")
            rep.check("auth", mech, run)
        rep.add("auth", "unauthenticated commands refused", "no", "no users, nothing is refused")
        return

    i = auth.info

    def login(mech, password):
        src = "$external" if mech == "PLAIN" else i["auth_source"]
        c = auth.bare(username=i["user"], password=password, authSource=src, authMechanism=mech,
                      **tls_kw(auth))
        try:
            c[DB].items.insert_one({"_id": random.random()})
        finally:
            c.close()

    for mech in mechs:
        def run(mech=mech):
            login(mech, i["password"])
            try:
                login(mech, i["password"] + "x")
            except PyMongoError:
                return None
            raise Fail("a wrong password is accepted too")
        rep.check("auth", mech, run)

    def anonymous():
        c = auth.bare(**tls_kw(auth))
        try:
            c[DB].items.find_one()
        except PyMongoError as e:
            return "refused: " + short(e)
        finally:
            c.close()
        raise Fail("unauthenticated find is allowed")
    rep.check("auth", "unauthenticated commands refused", anonymous)



def check_plain_credentials(rep, plain):
    """What an instance without --auth does with made-up PLAIN credentials."""
    c = plain.bare(username="nobody", password="wrong", authSource="$external", authMechanism="PLAIN")
    try:
        c[DB].items.find_one()
        rep.add("auth", "made-up PLAIN credentials, instance without --auth", "accepted", "nothing is checked")
    except PyMongoError as e:
        rep.add("auth", "made-up PLAIN credentials, instance without --auth", "refused", short(e))
    finally:
        c.close()


def tls_kw(inst, cert=None):
    if inst.info.get("tls") != "1":
        return {}
    kw = {"tls": True, "tlsCAFile": inst.info["cafile"]}
    if cert or inst.info.get("client_cert_required") == "1":
        kw["tlsCertificateKeyFile"] = inst.info["client_cert"]
    return kw


def ping(inst, **kw):
    c = inst.bare(**kw)
    try:
        c.admin.command("ping")
    finally:
        c.close()


def check_tls(rep, tls, mtls, refused):
    if tls is None:
        rep.add("tls", "TLS", "no", refused.get("tls", ""))
        return
    i = tls.info
    rep.check("tls", "TLS, CA file, no client certificate",
              lambda: ping(tls, tls=True, tlsCAFile=i["cafile"]))
    rep.check("tls", "TLS, CA file and client certificate",
              lambda: ping(tls, tls=True, tlsCAFile=i["cafile"], tlsCertificateKeyFile=i["client_cert"]))

    def plaintext():
        try:
            ping(tls, serverSelectionTimeoutMS=2000)
        except PyMongoError:
            return None
        raise Fail("plaintext connection to the TLS port works")
    rep.check("tls", "plaintext refused on the TLS port", plaintext)

    def protocol():
        ctx = ssl.create_default_context(cafile=i["cafile"])
        with socket.create_connection((i["host"], int(i["port"])), timeout=5) as s:
            with ctx.wrap_socket(s, server_hostname=i["host"]) as t:
                return "%s, %s" % (t.version(), t.cipher()[0])
    rep.check("tls", "negotiated protocol", protocol)

    if mtls is None:
        rep.add("tls", "client certificate required (--mtls)", "no", refused.get("mtls", ""))
        rep.add("auth", "MONGODB-X509", "no", "needs an instance that asks for client certificates")
        return
    m = mtls.info

    def required():
        ping(mtls, tls=True, tlsCAFile=m["cafile"], tlsCertificateKeyFile=m["client_cert"])
        try:
            ping(mtls, tls=True, tlsCAFile=m["cafile"], serverSelectionTimeoutMS=2000)
        except PyMongoError:
            return None
        raise Fail("connection without a client certificate accepted")
    rep.check("tls", "client certificate required (--mtls)", required)

    def x509():
        c = mtls.bare(tls=True, tlsCAFile=m["cafile"], tlsCertificateKeyFile=m["client_cert"],
                      authMechanism="MONGODB-X509")
        try:
            c[DB].items.find_one()
        finally:
            c.close()
    rep.check("auth", "MONGODB-X509", x509)


def server_facts(rep, client, auth):
    try:
        bi = client.admin.command("buildInfo")
        rep.facts.append(("reported version", bi.get("version")))
    except PyMongoError as e:
        rep.facts.append(("buildInfo", short(e)))
    try:
        hello = client.admin.command("isMaster")
        rep.facts.append(("wire versions", "%s-%s" % (hello.get("minWireVersion"), hello.get("maxWireVersion"))))
        rep.facts.append(("maxBsonObjectSize", hello.get("maxBsonObjectSize")))
    except PyMongoError as e:
        rep.facts.append(("isMaster", short(e)))
    if auth is not None:
        try:
            c = auth.bare(**tls_kw(auth))
            h = c.admin.command("isMaster", saslSupportedMechs="%s.%s" % (auth.info["auth_source"], auth.info["user"]))
            rep.facts.append(("saslSupportedMechs", ", ".join(h.get("saslSupportedMechs") or [])))
            c.close()
        except PyMongoError as e:
            rep.facts.append(("saslSupportedMechs", short(e)))


# ------------------------------------------------------------------ driver

def probe(kind, keep):
    rep = Report(kind)
    base = ["--kind", kind]
    insts = {"plain": Instance(base), "tls": Instance(base + ["--tls"]),
             "mtls": Instance(base + ["--mtls"]), "auth": Instance(base + ["--auth"])}
    got, refused = {}, {}
    try:
        for key, inst in insts.items():
            if inst.ensure():
                got[key] = inst
            else:
                refused[key] = inst.refusal
        plain = got["plain"]
        client = plain.client()
        client.drop_database(DB)
        db = client[DB]
        load(db)
        server_facts(rep, client, got.get("auth"))
        check_auth(rep, plain, got.get("auth"))
        check_plain_credentials(rep, plain)
        check_tls(rep, got.get("tls"), got.get("mtls"), refused)
        check_stages(rep, db)
        check_queries(rep, db)
        check_expressions(rep, db)
        check_commands(rep, client, db)
        check_types(rep, db)
        client.drop_database(DB)
        client.close()
    finally:
        if not keep:
            for inst in insts.values():
                inst.stop()
    return rep


def compact(verdict, note):
    """Drops what a table cell need not say: the many ways to say 'not implemented'."""
    low = note.lower()
    if verdict == "no" and any(w in low for w in ("not implemented", "unrecognized", "unknown group operator")):
        return ""
    if low == "connection closed":
        return "drops the connection"
    return note if len(note) <= 70 else note[:67] + "..."


def markdown(reports):
    out = []
    kinds = [r.kind for r in reports]
    out.append("| | " + " | ".join(kinds) + " |")
    out.append("|---|" + "---|" * len(kinds))
    keys = []
    for r in reports:
        for k, _ in r.facts:
            if k not in keys:
                keys.append(k)
    for k in keys:
        vals = [dict(r.facts).get(k, "") for r in reports]
        out.append("| %s | %s |" % (k, " | ".join(str(v) for v in vals)))
    out.append("")

    sections = []
    for r in reports:
        for s, f, _, _ in r.rows:
            if (s, f) not in sections:
                sections.append((s, f))
    order = []
    for s, _ in sections:
        if s not in order:
            order.append(s)
    sections.sort(key=lambda sf: order.index(sf[0]))  # stable: keeps the order within a section
    current = None
    for s, f in sections:
        if s != current:
            current = s
            out.append("")
            out.append("| %s | %s |" % (s, " | ".join(kinds)))
            out.append("|---|" + "---|" * len(kinds))
        cells = []
        for r in reports:
            cell = ""
            for rs, rf, v, note in r.rows:
                if (rs, rf) == (s, f):
                    note = compact(v, note)
                    cell = v + (" (" + note.replace("|", "\\|") + ")" if note else "")
            cells.append(cell)
        out.append("| `%s` | %s |" % (f, " | ".join(cells)) if f.startswith("$")
                   else "| %s | %s |" % (f, " | ".join(cells)))
    return "\n".join(out) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--kind", action="append", choices=["ferretdb", "java"],
                    help="server kind to probe (repeatable; default: all)")
    ap.add_argument("--markdown", action="store_true", help="print the findings as markdown tables")
    ap.add_argument("--keep", action="store_true", help="leave the instances running")
    args = ap.parse_args()
    reports = [probe(k, args.keep) for k in (args.kind or ["ferretdb", "java"])]
    if args.markdown:
        sys.stdout.write(markdown(reports))
    else:
        for r in reports:
            for k, v in r.facts:
                print("%s\tfact\t%s\t%s" % (r.kind, k, v))
            for s, f, v, note in r.rows:
                print("%s\t%s\t%s\t%s%s" % (r.kind, s, f, v, "\t" + note if note else ""))


if __name__ == "__main__":
    main()
