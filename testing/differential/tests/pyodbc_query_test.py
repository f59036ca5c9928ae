"""Queries through pyodbc, unixODBC and the real driver (DOCODBC_DRIVER) on
the generated documents of the java test server (DOCODBC_TEST_URI_JAVA, or
one started here): the result columns as cursor.description reads them, the
Python types of the values, a filter with a parameter, a parameter array,
writes and the refused DDL, and the errors of unknown names."""

import datetime
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from diffharness.environment import find_driver, reexec_if_needed  # noqa: E402
from diffharness.session import Session  # noqa: E402

SCALE, SEED = 40, 2


class PyodbcQueryTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = Session(find_driver(), scale=SCALE, seed=SEED).__enter__()
        cls.cursor = cls.session.connection.cursor()

    @classmethod
    def tearDownClass(cls):
        cls.cursor.close()
        cls.session.__exit__(None, None, None)

    def sqlite(self, sql, *params):
        return self.session.sqlite.execute(sql, params).fetchall()

    def test_the_description_and_the_python_types_of_a_row(self):
        self.cursor.execute("SELECT cust_no, name, balance, created, avatar, email FROM customers WHERE cust_no = ?",
                            7)
        names = [d[0] for d in self.cursor.description]
        self.assertEqual(["cust_no", "name", "balance", "created", "avatar", "email"], names)
        kinds = [d[1] for d in self.cursor.description]
        self.assertEqual([int, str, float, datetime.datetime, bytearray, str], kinds)
        self.assertTrue(all(d[6] for d in self.cursor.description), "every column is nullable")
        rows = self.cursor.fetchall()
        self.assertEqual(1, len(rows))
        expected = self.sqlite("SELECT cust_no, name, balance, avatar, email FROM customers WHERE cust_no = 7")[0]
        cust_no, name, balance, created, avatar, email = rows[0]
        self.assertEqual((7, expected[1], expected[2]), (cust_no, name, balance))
        self.assertIsInstance(created, datetime.datetime)
        self.assertIsInstance(avatar, (bytes, type(None)))
        self.assertEqual(expected[3], avatar)
        self.assertEqual(expected[4], email)

    def test_a_missing_value_is_none(self):
        missing = self.sqlite("SELECT cust_no FROM customers WHERE email IS NULL ORDER BY cust_no")
        self.assertTrue(missing, "the generator leaves some e-mail addresses out")
        self.cursor.execute("SELECT email FROM customers WHERE cust_no = ?", missing[0][0])
        self.assertEqual([(None,)], [tuple(r) for r in self.cursor.fetchall()])

    def test_the_whole_table_and_a_filter_of_two_conjuncts(self):
        self.cursor.execute("SELECT * FROM orders")
        self.assertEqual(SCALE, len(self.cursor.fetchall()))
        self.cursor.execute("SELECT _id, status FROM orders WHERE cust_no > ? AND status = ?", 5, "paid")
        got = sorted(tuple(r) for r in self.cursor.fetchall())
        self.assertEqual(sorted(self.sqlite("SELECT _id, status FROM orders WHERE cust_no > 5 AND status = 'paid'")),
                         got)

    def test_a_statement_run_again_takes_each_new_value_and_binding(self):
        # pyodbc prepares the same text once and binds each call's values:
        # the statement's plan serves new values, and a value of another
        # type (an integer, then text) types the parameter anew.
        expected = {n: name for n, name in self.sqlite("SELECT cust_no, name FROM customers")}
        sql = "SELECT ?, name FROM customers WHERE cust_no = ?"
        for marker, cust_no in ((1, 3), (2, 9), ("text", 9), (4.5, 12), ("again", 3)):
            self.cursor.execute(sql, marker, cust_no)
            self.assertEqual([(marker, expected[cust_no])], [tuple(r) for r in self.cursor.fetchall()], (marker, cust_no))
            self.assertIs(type(marker), self.cursor.description[0][1], marker)

    def test_a_virtual_table_of_an_array_reads_its_parents_key(self):
        self.cursor.execute("SELECT _id, orders_items_dim1_idx, sku FROM orders_items WHERE qty > ?", 3)
        got = sorted(tuple(r) for r in self.cursor.fetchall())
        self.assertEqual(sorted(self.sqlite("SELECT _id, orders_items_dim1_idx, sku FROM orders_items WHERE qty > 3")),
                         got)
        self.assertTrue(got)

    def test_a_parameter_array_runs_every_set(self):
        # pyodbc runs the sets of executemany as one parameter array.
        self.cursor.fast_executemany = True
        self.cursor.executemany("SELECT cust_no FROM customers WHERE cust_no = ?", [(1,), (2,), (3,)])
        self.cursor.fast_executemany = False
        self.cursor.execute("SELECT cust_no FROM customers WHERE cust_no = ?", 3)
        self.assertEqual([(3,)], [tuple(r) for r in self.cursor.fetchall()])

    def test_a_parameter_array_of_text_reads_each_row(self):
        # pyodbc packs text and its length into rows of its own stride, which
        # leaves the lengths at any alignment.
        names = [r[0] for r in self.sqlite("SELECT name FROM customers WHERE cust_no IN (2, 5, 8) ORDER BY cust_no")]
        self.cursor.fast_executemany = True
        try:
            self.cursor.executemany("SELECT cust_no FROM customers WHERE name = ? AND email <> ?",
                                    [(name, "x" * (i + 1)) for i, name in enumerate(names)])
        finally:
            self.cursor.fast_executemany = False
        self.cursor.execute("SELECT cust_no FROM customers WHERE name = ?", names[0])
        self.assertIn((2,), [tuple(r) for r in self.cursor.fetchall()])

    def test_a_bound_integer_is_as_wide_as_its_bound_type(self):
        # The marker is typed from the small literal beside it at prepare;
        # the binding (SQL_INTEGER, SQL_BIGINT) replaces that type whole.
        cases = [
            ("SELECT ? + 1", [100000], [(100001,)]),
            ("SELECT 1 + ?, ? - 10", [2 ** 31 - 1, 371138], [(2 ** 31, 371128)]),
            ("SELECT ? * 2", [2 ** 40], [(2 ** 41,)]),
            # A DOUBLE bound as POWER's exponent types it again.
            ("SELECT POWER(4, ?), POWER(2, ?)", [0.5, 3], [(2.0, 8.0)]),
            ("SELECT cust_no FROM customers WHERE cust_no BETWEEN ? - 100000 AND ? - 99998", [100001, 100001],
             [(1,), (2,), (3,)]),
        ]
        for sql, params, expected in cases:
            with self.subTest(sql=sql):
                self.cursor.execute(sql, *params)
                self.assertEqual(expected, sorted(tuple(r) for r in self.cursor.fetchall()))

    def test_the_result_type_of_arithmetic_over_exact_and_approximate_operands(self):
        # An approximate operand makes the result approximate, on either
        # side and under every operator and aggregate; only exact operands
        # give an exact result, with the precision rules' digits. A literal
        # written with an exponent is read as the exact number it names.
        from decimal import Decimal
        double, real = (float, 53, 0), (float, 24, 0)
        cases = [
            ("cust_no * balance", double), ("balance / cust_no", double), ("cust_no - balance", double),
            ("lifetime_value + balance", double), ("balance / lifetime_value", double),
            ("1.5 * balance", double), ("balance - 2", double), ("3 / balance", double),
            ("lifetime_value / CAST(7.5 AS DOUBLE PRECISION)", double),
            ("CAST(cust_no AS REAL) + 1", double), ("lifetime_value * CAST(2 AS REAL)", double),
            ("CAST(cust_no AS REAL)", real), ("- balance", double),
            ("cust_no / (ABS(6) + CAST(1.5 AS DOUBLE PRECISION))", double),
            ("SUM(cust_no / balance)", double), ("SUM(lifetime_value / CAST(7.5 AS FLOAT))", double),
            ("AVG(1.5 * balance)", double), ("MIN(balance - 1)", double), ("MAX(lifetime_value + balance)", double),
            ("SUM(balance) + SUM(lifetime_value)", double), ("SUM(lifetime_value) / SUM(balance)", double),
            ("CASE WHEN cust_no > 2 THEN balance ELSE lifetime_value END", double),
            ("COALESCE(lifetime_value, balance)", double),
            # lifetime_value is DECIMAL(8, 2); a literal is DECIMAL(38, s).
            ("lifetime_value + 1", (Decimal, 41, 2)), ("lifetime_value * 1.5", (Decimal, 47, 3)),
            ("lifetime_value / (ABS(6) + 1.5E0)", (Decimal, 49, 37)),
            ("SUM(lifetime_value / (ABS(6) + 1.5E0))", (Decimal, 134, 37)),
            ("1.5E0", (Decimal, 38, 1)),
        ]
        for expression, expected in cases:
            with self.subTest(expression=expression):
                self.cursor.execute("SELECT %s FROM customers" % expression +
                                    (" GROUP BY cust_no" if expression.startswith(("SUM", "AVG", "MIN", "MAX"))
                                     else ""))
                description = self.cursor.description[0]
                self.assertEqual(expected, (description[1], description[4], description[5]))
                values = [r[0] for r in self.cursor.fetchall()]
                self.assertTrue(all(v is None or isinstance(v, expected[0]) for v in values), values[:3])

    def test_a_very_long_chain_of_operands_is_refused_cleanly(self):
        import pyodbc
        for sql in ("SELECT " + "+".join(["1"] * 20000), "SELECT " + " || ".join(["'a'"] * 20000),
                    "SELECT cust_no FROM customers WHERE " + "NOT (" * 4000 + "cust_no = 1" + ")" * 4000):
            with self.subTest(sql=sql[:30]):
                with self.assertRaises(pyodbc.Error) as raised:
                    self.cursor.execute(sql)
                self.assertEqual("42000", raised.exception.args[0], raised.exception.args[1])
                self.assertIn("4199", raised.exception.args[1])
        self.cursor.execute("SELECT " + "+".join(["1"] * 500))
        self.assertEqual([(500,)], [tuple(r) for r in self.cursor.fetchall()])

    def test_ten_thousand_clauses_of_and_or_run(self):
        # A flat chain is no nesting: it runs, with the rows of the IN list
        # it spells out (which SQLite, whose trees stop at 1000 levels, reads).
        numbers = ", ".join(str(i + 5) for i in range(10000))
        for connective, clause, same in ((" OR ", "cust_no = %d", "IN"), (" AND ", "cust_no <> %d", "NOT IN")):
            where = connective.join(clause % (i + 5) for i in range(10000))
            with self.subTest(connective=connective):
                self.cursor.execute("SELECT cust_no FROM customers WHERE " + where)
                self.assertEqual(sorted(self.sqlite("SELECT cust_no FROM customers WHERE cust_no %s (%s)" %
                                                    (same, numbers))),
                                 sorted(tuple(r) for r in self.cursor.fetchall()))

    def test_an_insert_of_a_query_converts_its_rows(self):
        # The query's columns are of other types than the target's: a sum
        # and a text read from another table.
        documents = self.session.database["customers"]
        status = self.sqlite("SELECT status FROM orders WHERE _id = 2")[0][0]
        self.cursor.execute("INSERT INTO customers (cust_no, name) SELECT _id + 30000, status || '!' FROM orders "
                            "WHERE _id = 2")
        try:
            self.assertEqual(1, self.cursor.rowcount)
            self.assertEqual(status + "!", documents.find_one({"cust_no": 30002})["name"])
        finally:
            self.cursor.execute("DELETE FROM customers WHERE cust_no = 30002")
        self.assertIsNone(documents.find_one({"cust_no": 30002}))

    def test_unknown_names_are_their_sqlstates(self):
        import pyodbc
        for sql, state in (("SELECT a FROM missing_table", "42S02"), ("SELECT nope FROM customers", "42S22")):
            with self.subTest(sql=sql):
                with self.assertRaises(pyodbc.Error) as raised:
                    self.cursor.execute(sql)
                self.assertEqual(state, raised.exception.args[0])

    def test_writes_reach_the_server_and_ddl_is_refused(self):
        import pyodbc
        before = self.sqlite("SELECT COUNT(*) FROM customers")[0][0]
        documents = self.session.database["customers"]
        self.cursor.execute("INSERT INTO customers (cust_no, name) VALUES (9999, 'x')")
        self.assertEqual(1, self.cursor.rowcount)
        self.assertEqual("x", documents.find_one({"cust_no": 9999})["name"])
        self.cursor.execute("UPDATE customers SET name = 'y' WHERE cust_no = 9999")
        self.assertEqual(1, self.cursor.rowcount)
        self.cursor.execute("SELECT name FROM customers WHERE cust_no = 9999")
        self.assertEqual([("y",)], [tuple(r) for r in self.cursor.fetchall()])
        self.cursor.execute("DELETE FROM customers WHERE cust_no = 9999")
        self.assertEqual(1, self.cursor.rowcount)
        self.assertIsNone(documents.find_one({"cust_no": 9999}))
        for sql in ("CREATE TABLE made (k INTEGER)", "DROP TABLE customers"):
            with self.subTest(sql=sql):
                with self.assertRaises(pyodbc.Error) as raised:
                    self.cursor.execute(sql)
                state, message = raised.exception.args[0], raised.exception.args[1]
                self.assertIn(state, WRITE_REFUSALS, message)
                self.assertRegex(message, "not supported|read-only", message)
        self.cursor.execute("SELECT cust_no FROM customers")
        self.assertEqual(before, len(self.cursor.fetchall()))
        self.cursor.execute("SELECT name FROM customers WHERE cust_no = 1")
        self.assertEqual(self.sqlite("SELECT name FROM customers WHERE cust_no = 1"),
                         [tuple(r) for r in self.cursor.fetchall()])


# What a refused write may answer: the feature is not there (HYC00), or the
# connection is read-only (HY000 with the engine's text).
WRITE_REFUSALS = ("HYC00", "HY000")


if __name__ == "__main__":
    reexec_if_needed(find_driver())
    unittest.main()
