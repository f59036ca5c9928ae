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
from randsql.generator import Context, Generator, is_ordered  # noqa: E402
from randsql.runner import judge_text, shrink  # noqa: E402
from randsql.tree import candidates  # noqa: E402

TABLES = {
    "rq_p": [("_id", "int"), ("k", "int"), ("n", "int"), ("d", "num"), ("s", "text")],
    "rq_q": [("_id", "int"), ("k", "int"), ("n", "int"), ("d", "num"), ("s", "text")],
    "rq_r_nums": [("_id", "int"), ("rq_r_nums_dim1_idx", "int"), ("rq_r_nums", "int")],
}
_AFFINITY = {"int": "INTEGER", "num": "REAL", "text": "TEXT"}


def _sqlite():
    connection = sqlite3.connect(":memory:")
    for name, columns in TABLES.items():
        connection.execute('CREATE TABLE "%s" (%s)' % (name, ", ".join('"%s" %s' % (c, _AFFINITY[t])
                                                                      for c, t in columns)))
    return connection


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
        }
        counts = dict.fromkeys(shapes, 0)
        for seed in range(600):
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
        self.assertTrue(all(count > 5 for count in counts.values()), counts)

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


class FakeWorker:
    def __init__(self, answer):
        self.answer, self.asked = answer, []

    def ask(self, sql, params):
        self.asked.append(sql)
        return self.answer


INTERNAL = "[HY000] [Tolva][SQLEngine] (4178) Internal error: invalid parse tree (x, line 1)."


class JudgeTest(unittest.TestCase):
    """An internal fault's text in a driver diagnostic fails a query, whatever
    SQLite says of it and whether it came as an error or a warning."""

    def verdict(self, sqlite_sql, answer):
        return judge_text("SELECT 1", sqlite_sql, [], False, _sqlite(), FakeWorker(answer))

    def test_internal_text_is_a_failure(self):
        cases = [
            ("SELECT 1", ("error", "HY000", INTERNAL), "failure", ("internal", "HY000", "4178")),
            # SQLite refuses the query, the driver must still not fault.
            ("SELECT FROM", ("error", "HY000", INTERNAL), "failure", ("internal", "HY000", "4178")),
            ("SELECT FROM", ("error", "42000", "[42000] [Tolva][SQLEngine] (4169) syntax error"), "invalid", None),
            ("SELECT 1", ("rows", ["c"], [int], [(1,)], ["[01000] [Tolva][Support] (3035) Invalid operation x"]),
             "failure", ("internal", "warning", "3035")),
            ("SELECT 1", ("rows", ["c"], [int], [(1,)], []), "ok", None),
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
