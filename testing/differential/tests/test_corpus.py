import datetime
import os
import tempfile
import unittest
from decimal import Decimal

from diffharness.corpus import CorpusError, has_top_level_order_by, load, parse

SAMPLE = """\
-- A comment, and a comment line inside a statement below.
-- @name: plain
SELECT a,
-- not part of the query
       b FROM t WHERE b = 'x;y'
   ;

-- @name: ordered_by_itself
SELECT a FROM t ORDER BY a;

-- @name: with_parameters
-- @params: [1, 'two', Decimal('3.50'), datetime(2020, 1, 2, 3, 4, 5), None, -2.5]
-- @unordered
SELECT a FROM t WHERE a = ? ORDER BY b;

-- @name: tied
-- @order-keys: 2, 1
SELECT a, b FROM t;

-- @name: refused
-- @error: 42S02
SELECT a FROM nowhere;

-- @name: rewritten
-- @departure: SQLite's reason, \\
--   continued on the next line
-- @sqlite: SELECT a \\
--   FROM t
SELECT a FROM t WHERE x = TIMESTAMP '2020-01-01 00:00:00';

-- @name: given_rows
-- @departure: a reason
-- @row: 1, 'a', None
-- @row: Decimal('2.5'), 'b', date(2020, 1, 2)
-- @columns: a, b, c
SELECT a, b, c FROM t;

-- @name: no_rows
-- @departure: a reason
-- @no-rows
SELECT a FROM t WHERE 1 = 0;

-- @name: store_only
-- @pending-no-passdown: only the data store computes it
SELECT a, COUNT(*) FROM t GROUP BY a;

-- @name: logged
-- @sent: {"$group": {"_id": "$a"
-- @sent: !$match
-- @sent-ferretdb: The server does not run
SELECT a, MIN(b) FROM t GROUP BY a;
"""


class ParseTest(unittest.TestCase):
    def setUp(self):
        self.entries = {e.name: e for e in parse(SAMPLE, "sample.sql")}

    def test_entries(self):
        self.assertEqual(["plain", "ordered_by_itself", "with_parameters", "tied", "refused", "rewritten",
                          "given_rows", "no_rows", "store_only", "logged"],
                         [e.name for e in parse(SAMPLE, "sample.sql")])
        plain = self.entries["plain"]
        self.assertEqual("SELECT a,\n       b FROM t WHERE b = 'x;y'", plain.sql)
        self.assertEqual(("sample.sql", 3), (plain.path, plain.line))
        self.assertFalse(plain.ordered)
        self.assertEqual([], plain.params)
        self.assertIsNone(plain.rows)

    def test_ordering(self):
        self.assertTrue(self.entries["ordered_by_itself"].ordered)
        self.assertFalse(self.entries["with_parameters"].ordered)
        self.assertTrue(self.entries["tied"].ordered)
        self.assertEqual([2, 1], self.entries["tied"].order_keys)

    def test_values(self):
        self.assertEqual([1, "two", Decimal("3.50"), datetime.datetime(2020, 1, 2, 3, 4, 5), None, -2.5],
                         self.entries["with_parameters"].params)
        self.assertEqual("42S02", self.entries["refused"].error)
        rewritten = self.entries["rewritten"]
        self.assertEqual("SQLite's reason, continued on the next line", rewritten.departure)
        self.assertEqual("SELECT a FROM t", rewritten.sqlite)
        given = self.entries["given_rows"]
        self.assertEqual([(1, "a", None), (Decimal("2.5"), "b", datetime.date(2020, 1, 2))], given.rows)
        self.assertEqual(["a", "b", "c"], given.columns)
        self.assertEqual([], self.entries["no_rows"].rows)
        self.assertIsNone(self.entries["store_only"].pending)
        self.assertEqual("only the data store computes it", self.entries["store_only"].pending_no_passdown)
        logged = self.entries["logged"]
        self.assertEqual(['{"$group": {"_id": "$a"', "!$match"], logged.sent_on("java"))
        self.assertEqual(["The server does not run"], logged.sent_on("ferretdb"))
        self.assertEqual([], self.entries["plain"].sent_on("ferretdb"))

    def test_mistakes(self):
        cases = [
            ("SELECT 1;", "has no @name"),
            ("-- @name: a\n-- @name: b\nSELECT 1;", "@name given twice"),
            ("-- @name: a b\nSELECT 1;", "bad name"),
            ("-- @name: a\n-- @colour: red\nSELECT 1;", "unknown directive @colour"),
            ("-- @name: a\n-- @departure: why\nSELECT 1;", "needs @sqlite, @row or @no-rows"),
            ("-- @name: a\n-- @sqlite: SELECT 2\nSELECT 1;", "needs a @departure"),
            ("-- @name: a\n-- @row: 1\nSELECT 1;", "needs a @departure"),
            ("-- @name: a\n-- @departure:\n-- @no-rows\nSELECT 1;", "departure needs a value"),
            ("-- @name: a\n-- @departure: w\n-- @sqlite: SELECT 2\n-- @no-rows\nSELECT 1;", "together"),
            ("-- @name: a\n-- @departure: w\n-- @row: 1\n-- @no-rows\nSELECT 1;", "@row and @no-rows"),
            ("-- @name: a\n-- @error: 42S02\n-- @ordered\nSELECT 1;", "drop @ordered"),
            ("-- @name: a\n-- @error: 42s0\nSELECT 1;", "bad SQLSTATE"),
            ("-- @name: a\n-- @params: [open('x')]\nSELECT ?;", "bad params"),
            ("-- @name: a\n-- @params: 5\nSELECT ?;", "takes a list"),
            ("-- @name: a\n-- @order-keys: 0\nSELECT 1;", "from 1"),
            ("-- @name: a\n-- @ordered\n-- @unordered\nSELECT 1;", "together"),
            ("-- @name: a\n-- @ordered: yes\nSELECT 1;", "takes no value"),
            ("-- @name: a\n-- @ordered yes\nSELECT 1;", "write @ordered: VALUE"),
            ("-- @name: a\nSELECT 1", "no closing ';'"),
            ("-- @name: a\nSELECT 1;\n-- @name: b\n", "directives without a statement"),
            ("-- @name: a\nSELECT\n-- @name: b\n1;", "inside a statement"),
            ("-- @name: a\n-- @sqlite: x \\\n", "without its next line"),
            ("-- @name: a\n;", "an empty statement"),
        ]
        for text, message in cases:
            with self.subTest(text=text):
                with self.assertRaises(CorpusError) as raised:
                    parse(text, "f.sql")
                self.assertIn(message, str(raised.exception))
                self.assertTrue(str(raised.exception).startswith("f.sql:"))

    def test_names_are_unique_across_files(self):
        with tempfile.TemporaryDirectory() as folder:
            paths = []
            for i in range(2):
                paths.append(os.path.join(folder, "%d.sql" % i))
                with open(paths[-1], "w") as handle:
                    handle.write("-- @name: same\nSELECT %d;\n" % i)
            with self.assertRaises(CorpusError) as raised:
                load(paths)
            self.assertIn("the name same is taken at", str(raised.exception))


class OrderByTest(unittest.TestCase):
    def test_top_level_only(self):
        cases = [
            ("SELECT a FROM t ORDER BY a", True),
            ("select a from t order\n  by a desc", True),
            ("SELECT a FROM (SELECT a FROM t ORDER BY a) s", False),
            ("SELECT a FROM t WHERE b = 'ORDER BY'", False),
            ('SELECT "order" FROM t WHERE "by" = 1', False),
            ("SELECT a FROM t -- ORDER BY a", False),
            ("SELECT a FROM t /* ORDER BY a */", False),
            ("SELECT a FROM t WHERE x IN (SELECT b FROM u ORDER BY b) ORDER BY a", True),
            ("SELECT order_by FROM t", False),
            ("SELECT a FROM t WHERE s = 'it''s' ORDER BY a", True),
        ]
        for sql, ordered in cases:
            with self.subTest(sql=sql):
                self.assertEqual(ordered, has_top_level_order_by(sql))


if __name__ == "__main__":
    unittest.main()
