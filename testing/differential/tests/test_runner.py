import io
import sqlite3
import unittest

import pyodbc

from diffharness.corpus import parse
from diffharness.runner import run_corpus, run_entry, summary


class FakeCursor:
    def __init__(self, answers, executed):
        self._answers, self._executed = answers, executed
        self.description = None
        self._rows = []

    def execute(self, sql, *params):
        self._executed.append((sql, params))
        answer = self._answers[sql]
        if isinstance(answer, Exception):
            raise answer
        names, rows = answer
        self.description = [(name, type(rows[0][i]) if rows else str) + (None,) * 5 for i, name in enumerate(names)]
        self._rows = rows

    def fetchall(self):
        if isinstance(self._rows, Exception):
            raise self._rows
        return self._rows

    def close(self):
        pass


class FakeConnection:
    """Answers each query text with (column names, rows) or raises what it is given."""

    def __init__(self, answers):
        self.answers, self.executed = answers, []

    def cursor(self):
        return FakeCursor(self.answers, self.executed)


HYC00 = pyodbc.Error("HYC00", "[HYC00] Optional feature not implemented.")

CORPUS = """\
-- @name: agrees
-- @params: [1]
SELECT a, b FROM t WHERE a > ?;
-- @name: differs
SELECT a FROM t;
-- @name: unsupported
SELECT b FROM t;
-- @name: refused
-- @error: 42S02
SELECT x FROM nowhere;
-- @name: refused_otherwise
-- @error: 42S02
SELECT y FROM nowhere;
-- @name: not_refused
-- @error: 42S22
SELECT a FROM t WHERE 1 = 1;
-- @name: refused_internally
-- @error: HY000
SELECT z FROM nowhere;
-- @name: given
-- @departure: SQLite has no TIMESTAMP literal
-- @row: 1
SELECT a FROM t WHERE c = TIMESTAMP '2020-01-01 00:00:00';
-- @name: rewritten
-- @departure: SQLite has no TIMESTAMP literal
-- @sqlite: SELECT a FROM t WHERE a = 2
SELECT a FROM t WHERE c > TIMESTAMP '2020-01-01 00:00:00';
-- @name: not_sqlite
SELECT a FROM t WHERE c = TIMESTAMP '2020-01-01 00:00:00' OR 1 = 1;
-- @name: renamed
SELECT a AS n, a + 1 FROM t;
-- @name: named
-- @columns: n, m
SELECT a AS n, a AS m FROM t;
-- @name: unreadable
SELECT b FROM t WHERE a = 1;
-- @name: written
-- @write: INSERT INTO t VALUES (5, 'w')
-- @undo: DELETE FROM t WHERE a = 5
SELECT a FROM t WHERE a > 4;
-- @name: write_refused
-- @write: INSERT INTO nowhere VALUES (1)
-- @undo: DELETE FROM t WHERE a = 5
SELECT a FROM t WHERE a > 4;
-- @name: pending_fails
-- @pending: not there yet
SELECT b FROM t;
-- @name: pending_passes
-- @pending: not there yet
-- @params: [1]
SELECT a, b FROM t WHERE a > ?;
"""


class RunEntryTest(unittest.TestCase):
    def setUp(self):
        self.sqlite = sqlite3.connect(":memory:")
        self.sqlite.execute("CREATE TABLE t (a INTEGER, b TEXT)")
        self.sqlite.executemany("INSERT INTO t VALUES (?, ?)", [(1, "x"), (2, "y")])
        self.entries = {e.name: e for e in parse(CORPUS, "c.sql")}
        self.connection = FakeConnection({
            "SELECT a, b FROM t WHERE a > ?": (["a", "b"], [(2, "y")]),
            "SELECT a FROM t": (["a"], [(1,), (3,)]),
            "SELECT b FROM t": HYC00,
            "SELECT x FROM nowhere": pyodbc.Error("42S02", "no table"),
            "SELECT y FROM nowhere": HYC00,
            "SELECT a FROM t WHERE 1 = 1": (["a"], [(1,), (2,)]),
            "SELECT z FROM nowhere": pyodbc.Error("HY000", "[HY000] [Tolva][Support] (3033) Invalid argument (x, line 1)."),
            "SELECT a FROM t WHERE c = TIMESTAMP '2020-01-01 00:00:00'": (["a"], [(1,)]),
            "SELECT a FROM t WHERE c > TIMESTAMP '2020-01-01 00:00:00'": (["a"], [(2,)]),
            "SELECT a FROM t WHERE c = TIMESTAMP '2020-01-01 00:00:00' OR 1 = 1": (["a"], [(1,), (2,)]),
            "SELECT a AS n, a + 1 FROM t": (["N", "EXPR_1"], [(1, 2), (2, 3)]),
            "SELECT a AS n, a AS m FROM t": (["n", "M"], [(1, 1), (2, 2)]),
        })
        self.connection.answers["SELECT b FROM t WHERE a = 1"] = ValueError("bad text from the driver")

    def run_one(self, name):
        return run_entry(self.entries[name], self.connection, self.sqlite)

    def test_outcomes(self):
        cases = [
            ("agrees", True, []),
            ("differs", False, ["SQLite: 2 rows, driver: 2 rows", "only in SQLite (1):", "  - (2)",
                                "only from the driver (1):", "  + (3)"]),
            ("unsupported", False, ["the driver fails: HYC00: [HYC00] Optional feature not implemented."]),
            ("refused", True, []),
            ("refused_otherwise", False, ["expected the error 42S02, the driver gives error HYC00: "
                                          "[HYC00] Optional feature not implemented."]),
            ("not_refused", False, ["expected the error 42S22, the driver gives 2 rows"]),
            # The state expected, but an internal fault's text: never what a user may see.
            ("refused_internally", False, ["an internal error reached the application: HY000: "
                                           "[HY000] [Tolva][Support] (3033) Invalid argument (x, line 1)."]),
            ("given", True, []),
            ("rewritten", True, []),
            ("renamed", True, []),
            ("named", False, ["the columns are ['n', 'M'], not ['n', 'm']"]),
            ("unreadable", False, ["the driver fails: ValueError: bad text from the driver"]),
        ]
        for name, ok, lines in cases:
            with self.subTest(name=name):
                result = self.run_one(name)
                self.assertEqual((ok, lines), (result.ok, result.lines))

    def test_a_pending_query_must_fail(self):
        failing = self.run_one("pending_fails")
        self.assertEqual((True, True), (failing.ok, failing.pending))
        self.assertIn("HYC00", failing.lines[0])
        passing = self.run_one("pending_passes")
        self.assertEqual((False, False), (passing.ok, passing.pending))
        self.assertEqual(["it passes now: drop its @pending (not there yet)"], passing.lines)

    def test_sqlite_must_run_what_is_no_departure(self):
        result = self.run_one("not_sqlite")
        self.assertFalse(result.ok)
        self.assertIn("SQLite cannot run it", result.lines[0])
        self.assertIn("make it a @departure", result.lines[0])

    def test_parameters_reach_both_sides(self):
        result = self.run_one("agrees")
        self.assertTrue(result.ok, result.lines)
        self.assertEqual([("SELECT a, b FROM t WHERE a > ?", (1,))], self.connection.executed)
        self.entries["agrees"].params = [0]
        result = self.run_one("agrees")
        self.assertFalse(result.ok)
        self.assertIn("  - (1, 'x')", result.lines)

    def test_writes_run_on_both_sides_and_the_undo_after_the_query_whatever_it_gives(self):
        done = ([], [])
        self.connection.answers.update({"INSERT INTO t VALUES (5, 'w')": done, "DELETE FROM t WHERE a = 5": done,
                                        "SELECT a FROM t WHERE a > 4": (["a"], [(5,)]),
                                        "INSERT INTO nowhere VALUES (1)": pyodbc.Error("42S02", "no table")})
        result = self.run_one("written")
        self.assertTrue(result.ok, result.lines)
        self.assertEqual(["INSERT INTO t VALUES (5, 'w')", "SELECT a FROM t WHERE a > 4", "DELETE FROM t WHERE a = 5"],
                         [sql for sql, _ in self.connection.executed])
        self.assertEqual([(1,), (2,)], self.sqlite.execute("SELECT a FROM t ORDER BY a").fetchall())
        # A write the driver refuses fails the entry; the undo still runs.
        self.connection.executed.clear()
        refused = self.run_one("write_refused")
        self.assertFalse(refused.ok)
        self.assertIn("the driver fails INSERT INTO nowhere VALUES (1)", refused.lines[0])
        self.assertEqual(["INSERT INTO nowhere VALUES (1)", "DELETE FROM t WHERE a = 5"],
                         [sql for sql, _ in self.connection.executed])

    def test_a_plain_name_must_come_back(self):
        self.connection.answers["SELECT a AS n, a + 1 FROM t"] = (["other", "x"], [(1, 2), (2, 3)])
        result = self.run_one("renamed")
        self.assertFalse(result.ok)
        self.assertEqual(["the driver names the columns ['other', 'x'] where SQLite has ['n', 'a + 1']"],
                         result.lines)

    def test_the_report_and_the_summary(self):
        out = io.StringIO()
        chosen = [self.entries[n] for n in ("agrees", "unsupported", "refused", "given", "pending_fails")]
        results = run_corpus(chosen, self.connection, self.sqlite, out=out)
        self.assertEqual("FAIL unsupported (c.sql:7)\n"
                         "    SELECT b FROM t\n"
                         "  the driver fails: HYC00: [HYC00] Optional feature not implemented.\n", out.getvalue())
        self.assertEqual("differential: 5 queries, 3 passed, 1 failed, 1 pending (1 departures, 1 expected errors)",
                         summary(results))


if __name__ == "__main__":
    unittest.main()
