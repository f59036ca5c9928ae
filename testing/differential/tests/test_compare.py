import datetime
import unittest
import uuid
from decimal import Decimal

from diffharness.compare import canonical, compare, values_equal


class ValuesTest(unittest.TestCase):
    def test_equality_by_kind(self):
        ts = datetime.datetime(2020, 1, 2, 3, 4, 5, 123000)
        cases = [
            # reference, driver, the driver column's type, equal
            (1, 1.0, float, True),
            (1.5, Decimal("1.50"), Decimal, True),
            (0.3, 0.1 + 0.2, float, True),
            (1.0, 1.0 + 1e-11, float, False),
            (1e-300, 1e-300 * (1 + 1e-13), float, True),
            # Sums whose exact value is 0, as each engine's summation order
            # leaves them; a small value that is not a residue still differs.
            (2.7755575615628914e-17, 0.0, float, True),
            (2.7755575615628914e-17, -2.7755575615628914e-17, float, True),
            (2.7755575615628914e-17, Decimal("1E-37"), Decimal, True),
            (0.0, Decimal("-1E-37"), Decimal, True),
            (1e-9, 0.0, float, False),
            (1e-9, Decimal("0"), Decimal, False),
            (Decimal("1E-37"), Decimal("0"), Decimal, False),
            # An exact AVG (11 more places) made a double: half a unit of its
            # 11th place; a double of many places has no such leeway.
            (0.5555555555555556, 0.55555555556, float, True),
            (0.5555555555555556, 0.55555555557, float, False),
            (0.5555555555555556, 0.5555555555, float, False),
            (2 ** 60, 2 ** 60 + 1, int, False),
            (Decimal("0.1"), Decimal("0.10"), Decimal, True),
            (Decimal("0.1"), Decimal("0.11"), Decimal, False),
            # A decimal rounded to its scale against the double it rounds.
            (-3.5555555555555554, Decimal("-3.55555555556"), Decimal, True),
            (-3.5555555555555554, Decimal("-3.55555555557"), Decimal, False),
            (0.27, Decimal("0.2"), Decimal, False),
            (10 ** 20, 1e20, float, True),
            (float("nan"), float("nan"), float, True),
            (float("inf"), float("inf"), float, True),
            (float("inf"), float("-inf"), float, False),
            (None, None, int, True),
            (None, 0, int, False),
            (0, None, int, False),
            (1, True, bool, True),
            (0, False, bool, True),
            ("a", "a", str, True),
            ("a", "A", str, False),
            ("1", 1, int, False),
            (1, "1", str, False),
            ("2020-01-02 03:04:05.123", ts, datetime.datetime, True),
            ("2020-01-02 03:04:05.124", ts, datetime.datetime, False),
            ("2020-01-02 03:04:05.123", "2020-01-02 03:04:05.123", str, True),
            ("2020-01-02", datetime.date(2020, 1, 2), datetime.date, True),
            (b"\x00\x01", bytearray(b"\x00\x01"), bytearray, True),
            (b"\x00\x01", memoryview(b"\x00\x02"), bytes, False),
            ("6F9619FF-8B86-D011-B42D-00C04FC964FF", uuid.UUID("6f9619ff-8b86-d011-b42d-00c04fc964ff"), uuid.UUID,
             True),
        ]
        for reference, driver, kind, equal in cases:
            with self.subTest(reference=reference, driver=driver):
                self.assertEqual(equal, values_equal(canonical(reference, kind), canonical(driver, kind)))

    def test_text_is_read_as_a_date_only_for_a_date_column(self):
        self.assertFalse(values_equal(canonical("2020-01-02 03:04:05", str),
                                      canonical(datetime.datetime(2020, 1, 2, 3, 4, 5), str)))


class RowsTest(unittest.TestCase):
    def test_multisets(self):
        cases = [
            # reference, driver, equal
            ([(1, "a"), (2, "b")], [(2, "b"), (1, "a")], True),
            ([(1,), (1,), (2,)], [(1,), (2,), (2,)], False),
            ([(1,), (1,)], [(1,)], False),
            ([], [], True),
            ([(None,), (1,)], [(1,), (None,)], True),
            ([(0.1 + 0.2, "x"), (0.3, "y")], [(0.3, "y"), (0.3, "x")], True),
            ([(1.0, "x")], [(1.001, "x")], False),
        ]
        for reference, driver, equal in cases:
            with self.subTest(reference=reference, driver=driver):
                self.assertEqual(equal, compare(reference, driver).ok)

    def test_ordered_rows_compare_row_by_row(self):
        self.assertTrue(compare([(1,), (2,)], [(1,), (2,)], ordered=True).ok)
        outcome = compare([(1,), (2,), (3,)], [(1,), (3,), (2,)], ordered=True)
        self.assertFalse(outcome.ok)
        self.assertIn("differs first at row 2", outcome.lines[0])
        self.assertIn("  - row 2: (2)", outcome.lines)
        self.assertIn("  + row 2: (3)", outcome.lines)

    def test_ties_of_the_ordering_columns_may_come_either_way(self):
        reference = [(1, "a"), (1, "b"), (2, "c")]
        tied = [(1, "b"), (1, "a"), (2, "c")]
        self.assertTrue(compare(reference, tied, ordered=True, order_keys=[1]).ok)
        self.assertFalse(compare(reference, tied, ordered=True).ok)
        out_of_order = [(2, "c"), (1, "a"), (1, "b")]
        outcome = compare(reference, out_of_order, ordered=True, order_keys=[1])
        self.assertFalse(outcome.ok)
        self.assertIn("(in the ordering columns)", outcome.lines[0])
        self.assertFalse(compare(reference, [(1, "a"), (1, "b"), (2, "d")], ordered=True, order_keys=[1]).ok)
        self.assertFalse(compare(reference, reference, ordered=True, order_keys=[3]).ok)

    def test_a_mismatch_shows_the_rows_of_each_side(self):
        outcome = compare([(1, "a"), (2, None), (3, "c")], [(1, "a"), (3, "c"), (4, "d")])
        self.assertFalse(outcome.ok)
        self.assertEqual(["SQLite: 3 rows, driver: 3 rows",
                          "only in SQLite (1):", "  - (2, NULL)",
                          "only from the driver (1):", "  + (4, 'd')"], outcome.lines)

    def test_a_long_difference_is_cut(self):
        outcome = compare([(i,) for i in range(30)], [])
        self.assertEqual("only in SQLite (30, first 10):", outcome.lines[1])
        self.assertEqual(12, len(outcome.lines))

    def test_the_driver_column_type_reads_reference_text(self):
        rows = [("2020-01-02 03:04:05.000",)]
        driver = [(datetime.datetime(2020, 1, 2, 3, 4, 5),)]
        self.assertTrue(compare(rows, driver, kinds=[datetime.datetime]).ok)
        self.assertFalse(compare(rows, driver, kinds=[str]).ok)


if __name__ == "__main__":
    unittest.main()
