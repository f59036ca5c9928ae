"""GROUP BY through the driver (pyodbc over unixODBC) against the server's
own computation of the same groups: an aggregation pipeline read with
pymongo ($group with $sum, $avg, $min, $max, $addToSet, and $stdDevSamp and
$stdDevPop where the server has them; a server without them hands the
group's values over with $push and Python takes their spread), over the
generated data on the java test server, with the pass-down on and off;
and a prepared statement executed again over its own tree."""

import ctypes
import math
import os
import statistics
import sys
import unittest
from decimal import Decimal

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from diffharness.compare import numbers_equal  # noqa: E402
from diffharness.environment import find_driver, reexec_if_needed  # noqa: E402
from diffharness.session import Session  # noqa: E402

SCALE, SEED = 200, 5
# A collection without documents, made beside the generated ones.
EMPTY = "no_documents"

# table, grouping column, numeric column; collection, their field paths and
# the array unwound first (None for a collection's own table).
GROUPINGS = [
    ("orders", "status", "total", "orders", "status", "total", None),
    ("orders", "shipping_method", "cust_no", "orders", "shipping.method", "cust_no", None),
    # NULL and missing cities form one group, NULL and missing ages are no value.
    ("customers", "address_city", "age", "customers", "address.city", "age", None),
    ("customers", "active", "visits", "customers", "active", "visits", None),
    ("customers", "address_city", "lifetime_value", "customers", "address.city", "lifetime_value", None),
    ("orders_items", "options_color", "qty", "orders", "items.options.color", "items.qty", "items"),
    ("orders_items", "options_color", "price", "orders", "items.options.color", "items.price", "items"),
]

FUNCTIONS = "COUNT(*), COUNT({v}), COUNT(DISTINCT {v}), SUM({v}), AVG({v}), MIN({v}), MAX({v}), " \
            "STDDEV({v}), STDDEV_POP({v}), VAR({v}), VAR_POP({v})"


def _plain(value):
    """A server value as Python compares it: Decimal128 as Decimal."""
    if hasattr(value, "to_decimal"):
        return value.to_decimal()
    return value


def _spread(values, population, root):
    divisor = len(values) if population else len(values) - 1
    if divisor <= 0:
        return None
    exact = [Decimal(v) if not isinstance(v, Decimal) else v for v in values]
    variance = (statistics.pvariance if population else statistics.variance)(exact)
    return math.sqrt(variance) if root else float(variance)


def _same(expected, got):
    """Numbers by value; a driver's decimal to half a unit of its last digit,
    doubles to the harness's tolerance."""
    if expected is None or got is None:
        return expected is None and got is None
    if isinstance(got, bool) or isinstance(expected, bool) or isinstance(got, str):
        return expected == got
    if isinstance(got, Decimal):
        unit = Decimal(1).scaleb(got.as_tuple().exponent)
        return abs(Decimal(expected) - got) <= unit / 2 + abs(got) * Decimal("1e-15")
    return numbers_equal(expected, got)


_session = None


def setUpModule():
    # One load per process: unixODBC reads its data sources once, so the
    # pass-down is switched by the connection string instead.
    global _session
    _session = Session(find_driver(), scale=SCALE, seed=SEED).__enter__()
    _session.database.create_collection(EMPTY)


def tearDownModule():
    _session.__exit__(None, None, None)


class GroupAgainstPipelineTest(unittest.TestCase):
    PASSDOWN = True

    @classmethod
    def setUpClass(cls):
        import pyodbc
        cls.session = _session
        cls.database = _session.database
        cls.connection_string = "%s;EnablePassdownOptimization=%d" % (_session._odbc.connection_string(),
                                                                       1 if cls.PASSDOWN else 0)
        cls.connection = pyodbc.connect(cls.connection_string, autocommit=True)
        cls.server_spreads = cls._server_has_spreads()

    @classmethod
    def tearDownClass(cls):
        cls.connection.close()

    @classmethod
    def _server_has_spreads(cls):
        from pymongo.errors import OperationFailure
        try:
            list(cls.database.orders.aggregate([{"$group": {"_id": None, "d": {"$stdDevSamp": "$total"}}}]))
            return True
        except OperationFailure:
            return False

    def driver_rows(self, sql):
        cursor = self.connection.cursor()
        try:
            cursor.execute(sql)
            return [tuple(row) for row in cursor.fetchall()]
        finally:
            cursor.close()

    def pipeline_groups(self, collection, key, value, unwind, match=None, having=None):
        """key -> the row of FUNCTIONS, computed by the server."""
        field = "$" + value
        counted = {"$cond": [{"$eq": [{"$ifNull": [field, None]}, None]}, 0, 1]}
        group = {"_id": "$" + key, "n": {"$sum": 1}, "c": {"$sum": counted}, "s": {"$sum": field},
                 "a": {"$avg": field}, "lo": {"$min": field}, "hi": {"$max": field},
                 "d": {"$addToSet": field}, "v": {"$push": field}}
        if self.server_spreads:
            group.update({"sd": {"$stdDevSamp": field}, "sp": {"$stdDevPop": field}})
        stages = ([{"$unwind": "$" + unwind}] if unwind else []) + ([{"$match": match}] if match else [])
        stages.append({"$group": group})
        if having:
            stages.append({"$match": having})
        groups = {}
        for g in self.database[collection].aggregate(stages):
            values = [_plain(v) for v in g["v"] if v is not None]
            self.assertEqual(g["c"], len(values))
            has = g["c"] > 0
            if self.server_spreads:
                sample, population = g["sd"], g["sp"]
            else:
                sample, population = _spread(values, False, True), _spread(values, True, True)
            groups[_plain(g["_id"])] = (
                g["n"], g["c"], len({v for v in (_plain(d) for d in g["d"]) if v is not None}),
                _plain(g["s"]) if has else None, _plain(g["a"]), _plain(g["lo"]) if has else None,
                _plain(g["hi"]) if has else None, sample if len(values) > 1 else None,
                population if has else None, _spread(values, False, False), _spread(values, True, False))
        return groups

    def assertGroupsEqual(self, expected, rows):
        got = {row[0]: row[1:] for row in rows}
        self.assertEqual(len(rows), len(got), "one row per group")
        self.assertEqual(set(expected), set(got))
        for key, row in expected.items():
            self.assertEqual(len(row), len(got[key]))
            for i, (e, g) in enumerate(zip(row, got[key])):
                self.assertTrue(_same(e, g), "group %r, column %d: the server computes %r, the driver gives %r"
                                % (key, i + 2, e, g))

    def test_every_aggregate_per_group(self):
        for table, key, value, collection, key_path, value_path, unwind in GROUPINGS:
            sql = "SELECT %s, %s FROM %s GROUP BY %s" % (key, FUNCTIONS.format(v=value), table, key)
            with self.subTest(sql=sql):
                self.assertGroupsEqual(self.pipeline_groups(collection, key_path, value_path, unwind),
                                       self.driver_rows(sql))

    def test_filtered_and_having(self):
        sql = "SELECT status, %s FROM orders WHERE shipping_method = 'post' GROUP BY status HAVING COUNT(*) > 15" \
              % FUNCTIONS.format(v="total")
        expected = self.pipeline_groups("orders", "status", "total", None, match={"shipping.method": "post"},
                                        having={"n": {"$gt": 15}})
        self.assertGroupsEqual(expected, self.driver_rows(sql))

    def test_no_rows(self):
        empty = {"total": {"$lt": -1}}
        self.assertEqual(0, self.database.orders.count_documents(empty))
        self.assertEqual({}, self.pipeline_groups("orders", "status", "total", None, match=empty))
        # Grouped, no group; without GROUP BY one row: COUNT 0, the rest NULL.
        self.assertEqual([], self.driver_rows("SELECT status, COUNT(*) FROM orders WHERE total < -1 GROUP BY status"))
        self.assertEqual([(0, 0, None, None, None, None)],
                         self.driver_rows("SELECT COUNT(*), COUNT(total), SUM(total), AVG(total), STDDEV(total), "
                                          "VAR_POP(total) FROM orders WHERE total < -1"))


    def test_an_empty_collection(self):
        self.assertEqual(0, self.database[EMPTY].count_documents({}))
        self.assertEqual([], list(self.database[EMPTY].aggregate([{"$group": {"_id": "$k", "n": {"$sum": 1}}}])))
        self.assertEqual([(0, 0)], self.driver_rows("SELECT COUNT(*), COUNT(_id) FROM %s" % EMPTY))
        self.assertEqual([], self.driver_rows("SELECT _id, COUNT(*) FROM %s GROUP BY _id" % EMPTY))

    def test_a_prepared_statement_runs_again(self):
        # pyodbc prepares only statements with markers, whose trees the
        # engine copies per execution: one without markers runs its own
        # tree again, through the ODBC calls themselves.
        sql = "SELECT status, COUNT(*), SUM(cust_no) FROM orders GROUP BY status"
        expected = sorted(self.driver_rows(sql))
        self.assertTrue(expected)
        for run in _prepared_runs(self.connection_string, sql, 3, 3):
            self.assertEqual(expected, sorted((s, int(c), int(t)) for s, c, t in run))


def _prepared_runs(connection_string, sql, columns, runs):
    """The rows (as text) of each of runs executions of one prepared statement."""
    odbc = ctypes.CDLL("libodbc.so.2")
    odbc.SQLAllocHandle.argtypes = [ctypes.c_short, ctypes.c_void_p, ctypes.POINTER(ctypes.c_void_p)]
    odbc.SQLDriverConnect.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_char_p, ctypes.c_short,
                                      ctypes.c_char_p, ctypes.c_short, ctypes.POINTER(ctypes.c_short),
                                      ctypes.c_ushort]
    odbc.SQLSetEnvAttr.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    odbc.SQLPrepare.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    odbc.SQLGetData.argtypes = [ctypes.c_void_p, ctypes.c_ushort, ctypes.c_short, ctypes.c_void_p, ctypes.c_long,
                                ctypes.POINTER(ctypes.c_long)]
    for name in ("SQLExecute", "SQLFetch", "SQLCloseCursor", "SQLDisconnect"):
        getattr(odbc, name).argtypes = [ctypes.c_void_p]
    odbc.SQLFreeHandle.argtypes = [ctypes.c_short, ctypes.c_void_p]

    def ok(rc, call):
        if rc not in (0, 1):
            raise AssertionError("%s gives %d" % (call, rc))

    env, dbc, stmt = ctypes.c_void_p(), ctypes.c_void_p(), ctypes.c_void_p()
    ok(odbc.SQLAllocHandle(1, None, ctypes.byref(env)), "SQLAllocHandle")
    try:
        ok(odbc.SQLSetEnvAttr(env, 200, ctypes.c_void_p(3), 0), "SQLSetEnvAttr")
        ok(odbc.SQLAllocHandle(2, env, ctypes.byref(dbc)), "SQLAllocHandle")
        text = connection_string.encode()
        ok(odbc.SQLDriverConnect(dbc, None, text, len(text), None, 0, None, 0), "SQLDriverConnect")
        ok(odbc.SQLAllocHandle(3, dbc, ctypes.byref(stmt)), "SQLAllocHandle")
        ok(odbc.SQLPrepare(stmt, sql.encode(), len(sql)), "SQLPrepare")
        results = []
        for _ in range(runs):
            ok(odbc.SQLExecute(stmt), "SQLExecute")
            rows = []
            while odbc.SQLFetch(stmt) == 0:
                row = []
                for column in range(1, columns + 1):
                    cell, length = ctypes.create_string_buffer(256), ctypes.c_long()
                    ok(odbc.SQLGetData(stmt, column, 1, cell, 256, ctypes.byref(length)), "SQLGetData")
                    row.append(cell.value.decode())
                rows.append(tuple(row))
            ok(odbc.SQLCloseCursor(stmt), "SQLCloseCursor")
            results.append(rows)
        return results
    finally:
        if stmt.value:
            odbc.SQLFreeHandle(3, stmt)
        if dbc.value:
            odbc.SQLDisconnect(dbc)
            odbc.SQLFreeHandle(2, dbc)
        odbc.SQLFreeHandle(1, env)


class GroupAgainstPipelinePassdownOffTest(GroupAgainstPipelineTest):
    PASSDOWN = False


if __name__ == "__main__":
    reexec_if_needed(find_driver())
    unittest.main()
