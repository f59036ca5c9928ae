"""The random query generator without a server: queries are repeatable from
their seed, SQLite accepts what it writes, the shrinker's trees are smaller
and keep their parameters in order, and SQLite's text differs from the
driver's only where it must."""

import os
import re
import sqlite3
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from randsql import schema  # noqa: E402
from randsql.generator import BIN, NUM, SQLITE_UNFLATTENED, Column, Context, Generator, is_ordered  # noqa: E402
from randsql.pieces import reads_in_pieces  # noqa: E402
from randsql.runner import judge_text, shrink  # noqa: E402
from randsql.tree import candidates  # noqa: E402

TABLES = {
    "rq_p": [("_id", "int"), ("k", "int"), ("n", "int"), ("d", "num"), ("s", "text")],
    "rq_q": [("_id", "int"), ("k", "int"), ("n", "int"), ("d", "num"), ("s", "text")],
    "rq_r_nums": [("_id", "int"), ("rq_r_nums_dim1_idx", "int"), ("rq_r_nums", "int")],
}
_AFFINITY = {"int": "INTEGER", "num": "REAL", "text": "TEXT"}

# A concatenation's operand as the generator writes it, and a concatenation
# (a || b) followed by the other order (b || a) or the same one.
_COLUMN = r'(?:t|d)\d+\."\w+"'
_OPERAND = (r"(?:%(c)s|'\w*'|CAST\(NULL AS VARCHAR\(4\)\)|CAST\(%(c)s AS VARCHAR\(12\)\)|(?:UPPER|LOWER)\(%(c)s\)"
            r"|SUBSTRING\(%(c)s, 1, 2\)|COALESCE\(%(c)s, 'q'\))") % {"c": _COLUMN}
_FORWARD = r"\((?P<a>%s) \|\| (?P<b>%s)\)" % (_OPERAND, _OPERAND)
_BACKWARD, _SAME = r"\((?P=b) \|\| (?P=a)\)", r"\((?P=a) \|\| (?P=b)\)"
_AGGREGATE = r"(?:MIN\(|MAX\(|COUNT\(DISTINCT )"


def _sqlite():
    connection = sqlite3.connect(":memory:")
    for name, columns in TABLES.items():
        connection.execute('CREATE TABLE "%s" (%s)' % (name, ", ".join('"%s" %s' % (c, _AFFINITY[t])
                                                                      for c, t in columns)))
    return connection


def _select_list(root):
    """The expressions of the top query's select list (none after a set operation)."""
    body = root.parts[-2]
    return [item.parts[0] for item in body.parts[2].parts] if body.parts[0] == "SELECT " else []


class GeneratorTest(unittest.TestCase):
    def test_a_seed_gives_the_same_query_and_seeds_differ(self):
        first = [Generator(seed, TABLES).query().render() for seed in range(20)]
        again = [Generator(seed, TABLES).query().render() for seed in range(20)]
        self.assertEqual(first, again)
        self.assertGreater(len(set(sql for sql, _ in first)), 15)

    def test_sqlite_accepts_what_it_writes(self):
        connection = _sqlite()
        kinds = {"JOIN": 0, "GROUP BY": 0, "SELECT (SELECT": 0, "EXISTS": 0, "UNION": 0, "?": 0, "ORDER BY": 0,
                 "WITH ": 0, "(WITH ": 0, "ORDER BY (": 0, "(1 = 1)": 0}
        for seed in range(300):
            root = Generator(seed, TABLES).query()
            sql, params = root.render(sqlite=True)
            with self.subTest(seed=seed):
                connection.execute(sql, params).fetchall()
            for kind in kinds:
                kinds[kind] += kind in sql
        # Every shape the generator promises comes up.
        self.assertTrue(all(count > 5 for count in kinds.values()), kinds)

    def test_the_shapes_of_past_faults_come_up_and_sqlite_accepts_them(self):
        connection = _sqlite()
        shapes = {
            # A correlated scalar sub-query left of an IN list of two or more, or a simple CASE's operand.
            "IN list of a sub-query": r"\(\(SELECT [^;]*\) (NOT )?IN \([^()]*,",
            "CASE of a sub-query": r"\(CASE \(SELECT ",
            "NOT IN with NULL in a derived table": r"FROM \(SELECT [^;]* NOT IN \([^()]*NULL",
            "interval sum": r"SUM\(\S+ \* INTERVAL '1' ",
            "interval mean": r"AVG\(\S+ \* INTERVAL '1' ",
            "sized binary": r"AS (VAR)?BINARY\(\d\)\) AS c\d",
            # A concatenation in both orders under aggregates of one select list.
            "aggregates of both orders": _AGGREGATE + _FORWARD + r"\)[^;]*" + _AGGREGATE + _BACKWARD,
            "ORDER BY the other order": _FORWARD + r" AS c\d[^;]* ORDER BY " + _BACKWARD + ", ",
            "GROUP BY a concatenation": _FORWARD + r" AS c\d[^;]* GROUP BY " + _SAME + r"(;| ORDER|\))",
            "GROUP BY it and columns": _FORWARD + r" AS c\d[^;]* GROUP BY (?:(?:%s, )+%s|%s, %s)" % (
                _COLUMN, _SAME, _SAME, _COLUMN),
            # Sized casts read in pieces: of a decimal, a double, to CHAR(n), a binary result column.
            "decimal as sized text": r'^SELECT [^;]*CAST\(t\d+\."d" AS (VAR)?CHAR\(\d+\)\) AS c\d',
            "double as sized text": r"^SELECT [^;]*AS DOUBLE PRECISION\) AS (VAR)?CHAR\(\d+\)\) AS c\d",
            "text as CHAR(n)": r'^SELECT [^;]*CAST\([td]\d+\."\w+" AS CHAR\(\d+\)\) AS c\d',
            "sized casts over a join of a derived table": r"^SELECT CAST\([^;]*\) AS c0[^;]* FROM \(SELECT [^;]* JOIN ",
        }
        counts = dict.fromkeys(list(shapes) + ["binary result column"], 0)
        for seed in range(1000):
            root = Generator(seed, TABLES).query()
            sql, params = root.render()
            sqlite_sql, sqlite_params = root.render(sqlite=True)
            self.assertEqual(params, sqlite_params)
            self.assertNotIn("INTERVAL", sqlite_sql)
            self.assertNotIn("BINARY", sqlite_sql)
            with self.subTest(seed=seed):
                connection.execute(sqlite_sql, sqlite_params).fetchall()
            for shape, pattern in shapes.items():
                counts[shape] += re.search(pattern, sql) is not None
            counts["binary result column"] += any(item.typ == BIN for item in _select_list(root))
        self.assertTrue(all(count > 5 for count in counts.values()), counts)

    def test_queries_with_sized_casts_are_read_in_pieces(self):
        cases = [
            ("SELECT CAST(t1.\"d\" AS VARCHAR(14)) AS c0 FROM \"rq_p\" AS t1", True),
            ("SELECT CAST(t1.\"s\" AS CHAR(5)) AS c0 FROM \"rq_p\" AS t1", True),
            ("SELECT CAST(CAST(t1.\"n\" AS INTEGER) AS VARBINARY(3)) AS c0 FROM \"rq_p\" AS t1", True),
            ("SELECT CAST(CAST(t1.\"n\" AS INTEGER) AS BINARY(2)) AS c0 FROM \"rq_p\" AS t1", True),
            ("SELECT CAST(t1.\"n\" AS INTEGER) AS c0, t1.\"s\" AS c1 FROM \"rq_p\" AS t1", False),
            ("SELECT CAST(t1.\"n\" AS DOUBLE PRECISION) AS c0 FROM \"rq_p\" AS t1", False),
        ]
        for sql, expected in cases:
            with self.subTest(sql=sql):
                self.assertEqual(expected, reads_in_pieces(sql))
        for seed in range(100):
            sql = Generator(seed, TABLES).sized_cast_query().render()[0]
            with self.subTest(sql=sql):
                self.assertTrue(reads_in_pieces(sql))

    def test_sqlite_writes_a_sized_cast_of_a_number_as_the_driver_does(self):
        # The driver writes a decimal's own digits, without a whole part of 0,
        # and a whole number's double without a point.
        connection = _sqlite()
        generator = Generator(3, TABLES)
        cases = [(NUM, "VARCHAR", repr(quarters / 4.0), text) for quarters, text in [
            (-12, "-3"), (-3, "-.75"), (-2, "-.5"), (0, "0"), (1, ".25"), (6, "1.5"), (13, "3.25"), (40, "10")]]
        cases += [("int", "DOUBLE", literal, expected) for literal, expected in [
            ("-4", "-4"), ("0", "0"), ("20", "20"), ("CAST(NULL AS INTEGER)", None)]]
        for operand_type, form, literal, expected in cases:
            for _ in range(3):
                node = generator.sized_cast(Context([Column("t", "c", operand_type)]))
                while form not in node.render()[0]:
                    node = generator.sized_cast(Context([Column("t", "c", operand_type)]))
                node.parts[1] = generator.literal("int")
                node.parts[1].parts = [literal]
                with self.subTest(sql=node.render()[0]):
                    self.assertEqual(expected, connection.execute("SELECT " + node.render(sqlite=True)[0]).fetchone()[0])

    def test_sqlite_reads_a_sized_binary_cast_as_the_hexadecimal_text_of_its_bytes(self):
        connection = _sqlite()
        generator = Generator(1, TABLES)
        for value in [-3, 0, 1, 255, 256, 70000, -2147483648, 2147483647, None]:
            for _ in range(12):
                node = generator.binary_cast(Context([]))
                node.parts[1] = Generator(0, TABLES).literal("int")
                node.parts[1].parts = ["CAST(NULL AS INTEGER)" if value is None else str(value)]
                sql, _ = node.render()
                width = int(re.search(r"BINARY\((\d)\)", sql).group(1))
                expected = None if value is None else struct.pack("<i", value).hex().upper()[:2 * width]
                with self.subTest(sql=sql):
                    self.assertEqual(expected, connection.execute("SELECT " + node.render(sqlite=True)[0]).fetchone()[0])

    def test_the_join_conditions_take_a_form_sqlite_cannot_fold(self):
        for seed in range(50):
            root = Generator(seed, TABLES).query()
            sql, _ = root.render()
            sqlite_sql, _ = root.render(sqlite=True)
            self.assertEqual(sql.count(" ON "), sqlite_sql.count(" ON "))
            self.assertEqual(sql.count(" ON ") > 0, "RANDOM() IS NOT NULL" in sqlite_sql)
            self.assertNotIn("RANDOM()", sql)

    def test_sqlite_gets_every_set_operation_below_the_top_unflattened(self):
        def set_operations(node, found):
            if len(node.parts) == 3 and node.alternatives == [node.parts[0], node.parts[2]]:
                found.append(node)
            for child in node.children():
                set_operations(child, found)
            return found

        below = at_top = 0
        for seed in range(400):
            root = Generator(seed, TABLES).query()
            top_body = root.parts[-2]
            for node in set_operations(root, []):
                with self.subTest(seed=seed):
                    self.assertEqual(None if node is top_body else SQLITE_UNFLATTENED, node.sqlite_wrap)
                below += node is not top_body
                at_top += node is top_body
            self.assertNotIn("OFFSET", root.render()[0])
        self.assertTrue(below > 5 and at_top > 5, (below, at_top))

    def test_smaller_trees_keep_their_markers_in_order(self):
        for seed in range(40):
            root = Generator(seed, TABLES).query()
            for candidate in candidates(root)[:60]:
                self.assertLess(candidate.size(), root.size() + 1)
                sql, params = candidate.render()
                self.assertEqual(sql.count("?"), len(params))

    def test_the_shrinker_keeps_the_failure_and_drops_the_rest(self):
        # A "failure" that needs LENGTH over a column: the rest goes.
        for seed in range(200):
            root = Generator(seed, TABLES).query()
            if 'LENGTH(t' in root.render()[0] and 'WITH' not in root.render()[0]:
                break
        else:
            self.fail("no query with LENGTH of a column")
        connection = _sqlite()

        def still_fails(candidate):
            # As in a run, a tree SQLite refuses is no reproduction.
            try:
                connection.execute(candidate.render(sqlite=True)[0], candidate.render()[1]).fetchall()
            except sqlite3.Error:
                return False
            return 'LENGTH(t' in candidate.render()[0]

        small = shrink(root, still_fails, 30)
        sql, _ = small.render()
        self.assertIn("LENGTH(t", sql)
        self.assertLess(small.size(), root.size())
        self.assertLess(len(sql), 160, sql)
        _sqlite().execute(small.render(sqlite=True)[0], small.render()[1]).fetchall()
        self.assertFalse(is_ordered(small))


class SqliteSetOperationTest(unittest.TestCase):
    """SQLite (3.40) flattens a UNION ALL below the top whose later operand
    has a RIGHT or FULL JOIN and loses the WHERE of the operands before it
    (and the outer filter moved into them): with the generator's suffix it
    gives the standard's rows."""

    def test_a_filtered_operand_before_an_outer_join_keeps_its_filter(self):
        connection = sqlite3.connect(":memory:")
        connection.executescript(
            "CREATE TABLE a (s TEXT); INSERT INTO a VALUES ('x'), ('y'), (NULL);"
            "CREATE TABLE b (x INTEGER); INSERT INTO b VALUES (1), (2);")
        filtered = "SELECT 'q' AS c0 FROM a WHERE a.s >= a.s"
        full = "SELECT 'c' AS c0 FROM b FULL JOIN b AS b2 ON 1 = 1"
        right = "SELECT s AS c0 FROM a RIGHT JOIN b ON b.x = LENGTH(a.s)"
        cases = [
            ("WITH w AS (%s) SELECT c0 FROM w", [filtered, full], ["q", "q"] + ["c"] * 4),
            ("SELECT 8, d.c0 FROM (%s) AS d", [filtered, full], [(8, "q")] * 2 + [(8, "c")] * 4),
            ("SELECT d.c0 FROM (%s) AS d WHERE d.c0 <> 'y'", ["SELECT s AS c0 FROM a WHERE s >= s", right],
             ["x", "x"]),
            ("SELECT c0 FROM (%s) AS d", [filtered, full, filtered], ["q"] * 4 + ["c"] * 4),
        ]
        for outer, operands, expected in cases:
            sql = outer % (SQLITE_UNFLATTENED[0] + " UNION ALL ".join(operands) + SQLITE_UNFLATTENED[1])
            with self.subTest(sql=sql):
                rows = [row if len(row) > 1 else row[0] for row in connection.execute(sql).fetchall()]
                self.assertEqual(sorted(expected, key=repr), sorted(rows, key=repr))


class FakeWorker:
    def __init__(self, answer):
        self.answer, self.asked = answer, []

    def ask(self, sql, params, pieces=None):
        self.asked.append(sql)
        return self.answer


INTERNAL = "[HY000] [Tolva][SQLEngine] (4178) Internal error: invalid parse tree (x, line 1)."


class JudgeTest(unittest.TestCase):
    """An internal fault's text in a driver diagnostic fails a query, whatever
    SQLite says of it and whether it came as an error or a warning, from the
    query or from its piece read; so does a piece read that went wrong."""

    def verdict(self, sqlite_sql, answer):
        return judge_text("SELECT 1", sqlite_sql, [], False, _sqlite(), FakeWorker(answer))

    def test_internal_text_is_a_failure(self):
        cases = [
            ("SELECT 1", ("error", "HY000", INTERNAL), "failure", ("internal", "HY000", "4178")),
            # SQLite refuses the query, the driver must still not fault.
            ("SELECT FROM", ("error", "HY000", INTERNAL), "failure", ("internal", "HY000", "4178")),
            ("SELECT FROM", ("error", "42000", "[42000] [Tolva][SQLEngine] (4169) syntax error"), "invalid", None),
            ("SELECT 1", ("rows", ["c"], [int], [(1,)], ["[01000] [Tolva][Support] (3035) Invalid operation x"], None),
             "failure", ("internal", "warning", "3035")),
            ("SELECT 1", ("rows", ["c"], [int], [(1,)], [], None), "ok", None),
            # The piece read's failure, an internal one even where SQLite refuses the query.
            ("SELECT 'a'", ("rows", ["c"], [str], [("a",)], [], (("pieces", "endless"), ["did not end"])),
             "failure", ("pieces", "endless")),
            ("SELECT FROM", ("rows", ["c"], [str], [("a",)], [], (("internal", "pieces", "3033"), [INTERNAL])),
             "failure", ("internal", "pieces", "3033")),
            ("SELECT FROM", ("rows", ["c"], [str], [("a",)], [], (("pieces", "value"), ["differ"])),
             "failure", ("pieces", "value")),
            # Rows that differ fail as rows first.
            ("SELECT 'b'", ("rows", ["c"], [str], [("a",)], [], (("pieces", "value"), ["differ"])),
             "failure", ("rows",)),
            # A binary value compares as SQLite's hexadecimal text of its bytes.
            ("SELECT 'FF0A'", ("rows", ["c"], [bytearray], [(bytearray(b"\xff\x0a"),)], [], None), "ok", None),
            ("SELECT 'FF0B'", ("rows", ["c"], [bytearray], [(bytearray(b"\xff\x0a"),)], [], None), "failure",
             ("rows",)),
        ]
        for sqlite_sql, answer, verdict, signature in cases:
            with self.subTest(sqlite_sql=sqlite_sql, answer=answer):
                outcome = self.verdict(sqlite_sql, answer)
                self.assertEqual((verdict, signature), (outcome.verdict, outcome.signature))


class SchemaTest(unittest.TestCase):
    def test_the_collections_come_from_the_seed_with_nulls_decimals_and_arrays(self):
        self.assertEqual(schema.collections(4), schema.collections(4))
        documents = [d for docs in schema.collections(4).values() for d in docs]
        self.assertTrue(any(d.get("s") is None for d in documents))
        self.assertTrue(any(d.get("s") == "" for d in documents))
        self.assertTrue(any("nums" in d for d in documents) and any("tags" in d for d in documents))
        self.assertTrue(all(name.startswith(schema.PREFIX) for name in schema.collections(4)))


if __name__ == "__main__":
    unittest.main()
