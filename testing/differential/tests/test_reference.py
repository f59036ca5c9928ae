import sqlite3
import statistics
import unittest

from diffharness.reference import register_functions


class SpreadAggregatesTest(unittest.TestCase):
    def setUp(self):
        self.db = sqlite3.connect(":memory:")
        register_functions(self.db)
        self.db.execute("CREATE TABLE t (k TEXT, v REAL)")
        rows = [("a", 1.0), ("a", 2.0), ("a", 4.0), ("a", None), ("b", 3.0), ("c", None),
                ("d", 1e9 + 1), ("d", 1e9 + 2), ("d", 1e9 + 4), ("e", 2.0), ("e", 2.0), ("e", 5.0)]
        self.db.executemany("INSERT INTO t VALUES (?, ?)", rows)
        self.values = {}
        for k, v in rows:
            self.values.setdefault(k, [])
            if v is not None:
                self.values[k].append(v)

    def spread(self, sql):
        return dict(self.db.execute("SELECT k, %s FROM t GROUP BY k" % sql).fetchall())

    def test_sample_and_population_forms_skip_nulls(self):
        forms = [
            # function, the reference for at least two values, for one value
            ("STDDEV(v)", statistics.stdev, None),
            ("VAR(v)", statistics.variance, None),
            ("STDDEV_POP(v)", statistics.pstdev, 0.0),
            ("VAR_POP(v)", statistics.pvariance, 0.0),
        ]
        for sql, reference, of_one in forms:
            with self.subTest(sql=sql):
                got = self.spread(sql)
                for k in ("a", "d", "e"):
                    self.assertAlmostEqual(got[k], reference(self.values[k]), delta=1e-12 * max(1.0, got[k]))
                self.assertEqual(of_one, got["b"])
                # No value at all: NULL, for the population forms too.
                self.assertIsNone(got["c"])

    def test_distinct_values_and_an_empty_input(self):
        got = self.spread("VAR_POP(DISTINCT v)")
        self.assertAlmostEqual(statistics.pvariance([2.0, 5.0]), got["e"])
        self.assertEqual([(None, None)], self.db.execute("SELECT STDDEV(v), VAR_POP(v) FROM t WHERE v > 100e9").fetchall())


if __name__ == "__main__":
    unittest.main()
