import unittest

from bson.decimal128 import Decimal128

from diffharness.bsonread import Arr, Scalar
from diffharness.convert import ConversionError, NotMirrored, cell
from diffharness.textforms import decimal_text, double_text, timestamp_text

from .support import column, doc


def bid(text):
    return Decimal128(text).bid


class TextFormsTest(unittest.TestCase):
    def test_doubles(self):
        cases = [
            (0.1, 17, "0.1"),
            (1.0 / 3, 17, "0.33333333333333332"),
            (1.5e-7, 17, "0.00000015"),
            (2147483647.5, 17, "2147483647.5"),
            (1e-18, 17, "1.0000000000000001e-018"),
            (1e20, 17, "1e+020"),
            (1e100, 17, "1e+100"),
            (-0.0, 17, "0"),
            (0.96, 1, "1"),
            (0.25, 1, "0.2"),
            (0.75, 1, "0.8"),
            (99.99, 3, "100"),
            (-1234.5678, 6, "-1234.57"),
            (2.5, 0, "3"),
            (0.5, 0, "0.5"),
            (0.99999999999999999, 17, "1"),
            (9.9999999999999982, 17, "9.9999999999999982"),
            (1234.56, 17, "1234.5599999999999"),
            (float("nan"), 17, "NaN"),
            (float("inf"), 17, "INFINITY"),
            (float("-inf"), 17, "-INFINITY"),
        ]
        for value, precision, text in cases:
            with self.subTest(value=value, precision=precision):
                self.assertEqual(text, double_text(value, precision))

    def test_timestamps(self):
        cases = [
            (0, {}, "1970-01-01 00:00:00"),
            (1, {}, "1970-01-01 00:00:00.001000000"),
            (-1, {}, "1969-12-31 23:59:59.999000000"),
            (1420070400123, {"digits": 3}, "2015-01-01 00:00:00.123"),
            (1420070400123, {"digits": 2}, "2015-01-01 00:00:00.12"),
            (1420070400000, {"digits": 3, "keep_zero_fraction": True}, "2015-01-01 00:00:00.000"),
            (1420070400000, {"digits": 0, "keep_zero_fraction": True}, "2015-01-01 00:00:00"),
            (-30610310400000, {}, "0999-12-31 00:00:00"),
        ]
        for milliseconds, options, text in cases:
            with self.subTest(milliseconds=milliseconds, options=options):
                self.assertEqual(text, timestamp_text(milliseconds, **options))

    def test_decimals(self):
        for text, shown in [("1.25", "1.25"), ("-0.00", "-0.00"), ("1E+3", "1E+3"), ("0.0000001", "1E-7"),
                            ("123456.789", "123456.789"), ("NaN", "NaN"), ("-Infinity", "-Infinity")]:
            with self.subTest(text=text):
                self.assertEqual(shown, decimal_text(bid(text)))


WVARCHAR, BIT, INTEGER, BIGINT, DOUBLE, DECIMAL, VARBINARY, TIMESTAMP, GUID = -9, -7, 4, -5, 8, 3, -3, 93, -11


class CellTest(unittest.TestCase):
    def test_the_driver_conversions(self):
        oid = bytes(range(12))
        cases = [
            # value, SQL type, column size, cell
            (Scalar("double", 22.651719195937549), WVARCHAR, 255, "22.651719195937549"),
            (Scalar("int64", 1099511627800), WVARCHAR, 255, "1099511627800"),
            (Scalar("bool", True), WVARCHAR, 255, "1"),
            (Scalar("oid", oid), WVARCHAR, 255, oid.hex()),
            (Scalar("oid", oid), WVARCHAR, 10, oid.hex()[:10]),
            (Scalar("date", 1420070400123), WVARCHAR, 255, "2015-01-01 00:00:00.123000000"),
            (Scalar("decimal", bid("12345.60")), WVARCHAR, 3, "12345.60"),
            (Scalar("string", "Kraków"), WVARCHAR, 5, "Krak"),
            (Scalar("string", "Kraków"), WVARCHAR, 6, "Krakó"),
            (Scalar("timestamp", (7, 2)), WVARCHAR, 255, '{ "$timestamp": { "t": 7, "i": 2 } }'),
            (Scalar("regex", ("^a", "i")), WVARCHAR, 5, '{ "$regex": "^a", "$options": "i" }'),
            (Scalar("bool", False), BIT, 1, 0),
            (Scalar("int32", 5), BIT, 1, 1),
            (Scalar("string", "true"), BIT, 1, 1),
            (Scalar("string", "7"), BIT, 1, 1),
            (Scalar("double", -2.7), INTEGER, 10, -2),
            (Scalar("bool", True), INTEGER, 10, 1),
            (Scalar("string", " 42 "), INTEGER, 10, 42),
            (Scalar("int64", 2 ** 40), BIGINT, 19, 2 ** 40),
            (Arr([Scalar("int32", 1), Scalar("int32", 2)]), BIGINT, 19, 2),
            (Scalar("int64", 2 ** 53 + 1), DOUBLE, 53, float(2 ** 53)),
            (Scalar("int32", 7), DOUBLE, 53, 7.0),
            (Scalar("decimal", bid("317.83")), DECIMAL, 5, 317.83),
            (Scalar("double", 0.5), DECIMAL, 5, 0.5),
            (Scalar("binary", (0, b"abc")), VARBINARY, 2, b"ab"),
            (Scalar("binary", (2, b"\x02\x00\x00\x00xy")), VARBINARY, 10, b"xy"),
            (Scalar("oid", oid), VARBINARY, 32767, oid),
            (Scalar("date", 1420070400000), TIMESTAMP, 23, "2015-01-01 00:00:00.000"),
            (Scalar("timestamp", (1420070400, 5)), TIMESTAMP, 23, "2015-01-01 00:00:00.000"),
            (Scalar("null", None), INTEGER, 10, None),
            (None, WVARCHAR, 255, None),
        ]
        for value, sql_type, size, expected in cases:
            with self.subTest(value=value, sql_type=sql_type, size=size):
                self.assertEqual(expected, cell(value, column("c", "c", sql_type, size=size, digits=3)))

    def test_what_the_driver_refuses_or_is_not_mirrored(self):
        cases = [
            (Scalar("int64", 2 ** 31), INTEGER, ConversionError),
            (Scalar("double", 3e9), INTEGER, ConversionError),
            (Scalar("double", float("nan")), BIGINT, ConversionError),
            (Scalar("string", "12345678901"), INTEGER, ConversionError),
            (Scalar("binary", (5, b"x")), VARBINARY, ConversionError),
            (Scalar("binary", (2, b"\x01")), VARBINARY, ConversionError),
            (Scalar("binary", (0, b"x")), WVARCHAR, ConversionError),
            (Scalar("string", "x"), DOUBLE, NotMirrored),
            (Scalar("string", "abc"), INTEGER, NotMirrored),
            (Scalar("string", "2020-01-01"), TIMESTAMP, NotMirrored),
            (Scalar("binary", (4, bytes(16))), WVARCHAR, NotMirrored),
            (Scalar("binary", (4, bytes(16))), GUID, NotMirrored),
            (Scalar("decimal", bid("NaN")), DECIMAL, NotMirrored),
            (doc(a=1), WVARCHAR, NotMirrored),
            (Scalar("string", "x"), 5, NotMirrored),
        ]
        for value, sql_type, error in cases:
            with self.subTest(value=value, sql_type=sql_type):
                with self.assertRaises(error):
                    cell(value, column("c", "c", sql_type, digits=3))


if __name__ == "__main__":
    unittest.main()
