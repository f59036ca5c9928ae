import datetime
import unittest
from decimal import Decimal

import bson
from bson.binary import Binary
from bson.code import Code
from bson.decimal128 import Decimal128
from bson.int64 import Int64
from bson.max_key import MaxKey
from bson.min_key import MinKey
from bson.objectid import ObjectId
from bson.regex import Regex
from bson.timestamp import Timestamp

from diffharness import reference
from diffharness.bsonread import Arr, Doc, decode
from diffharness.checks import server_path, unwind_stages
from diffharness.convert import NotMirrored
from diffharness.flatten import FlattenError, rows
from diffharness.schema import ROLE_ELEMENT, ROLE_FIELD, ROLE_INDEX, SchemaError

from .support import column, doc, table

INTEGER, VARCHAR = 4, 12


def array_table():
    """An array table over the top-level array "arr": its index and its element."""
    return table("c_arr", [column("_id", "_id", INTEGER, key=True), column("arr_idx", "arr", INTEGER, key=True),
                           column("arr", "arr.*", VARCHAR)], parent="c")


class BsonReadTest(unittest.TestCase):
    def test_every_type_keeps_its_kind(self):
        data = bson.BSON.encode({
            "d": 1.5, "s": "x", "o": ObjectId(b"abcdefghijkl"), "b": True, "t": datetime.datetime(2015, 1, 1),
            "n": None, "i": 7, "l": Int64(7), "m": Decimal128("1.10"), "bin": Binary(b"\x01", 0),
            "re": Regex("^a", "i"), "ts": Timestamp(5, 6), "code": Code("f()"), "lo": MinKey(), "hi": MaxKey(),
            "doc": {"x": [1, {"y": 2}]}})
        document = decode(data)
        kinds = {key: (value.kind if not isinstance(value, (Doc, Arr)) else type(value).__name__)
                 for key, value in document.items}
        self.assertEqual({"d": "double", "s": "string", "o": "oid", "b": "bool", "t": "date", "n": "null",
                          "i": "int32", "l": "int64", "m": "decimal", "bin": "binary", "re": "regex",
                          "ts": "timestamp", "code": "code", "lo": "minkey", "hi": "maxkey", "doc": "Doc"}, kinds)
        self.assertEqual(1420070400000, document.get("t").value)
        self.assertEqual((0, b"\x01"), document.get("bin").value)
        self.assertEqual((5, 6), document.get("ts").value)
        inner = document.get("doc").get("x")
        self.assertIsInstance(inner, Arr)
        self.assertEqual(2, inner[1].get("y").value)

    def test_the_first_of_two_fields_is_read(self):
        self.assertEqual(7, doc(("d", 7), ("d", 8)).get("d").value)


class LayoutTest(unittest.TestCase):
    def test_roles_and_levels(self):
        t = table("c_arr_inner", [column("_id", "_id", key=True), column("arr_idx", "arr", INTEGER, key=True),
                                  column("inner_idx", "arr.*.inner", INTEGER, key=True),
                                  column("name", "arr.*.name"), column("inner", "arr.*.inner.*"),
                                  column("deep", "arr.*.inner.*.x.y")], parent="c")
        self.assertEqual([["arr"], ["inner"]], t.segments)
        self.assertEqual([(ROLE_FIELD, 0, ["_id"]), (ROLE_INDEX, 1, []), (ROLE_INDEX, 2, []),
                          (ROLE_FIELD, 1, ["name"]), (ROLE_ELEMENT, 2, []), (ROLE_FIELD, 2, ["x", "y"])],
                         [(c.role, c.level, c.path) for c in t.columns])
        matrix = table("m", [column("_id", "_id", key=True), column("d1", "m", INTEGER, key=True),
                             column("d2", "m.*", INTEGER, key=True), column("v", "m.*.*")], parent="c")
        self.assertEqual([["m"], []], matrix.segments)

    def test_paths_the_walk_cannot_take(self):
        cases = [
            (lambda: table("t", [column("a", "a.*")]), SchemaError),
            (lambda: table("t", [column("_id", "_id", key=True), column("v", "arr.*")], parent="c"), SchemaError),
            (lambda: table("t", [column("a", "a..b")]), SchemaError),
            (lambda: table("t", [column("a", "*.a")]), NotMirrored),
            (lambda: table("t", [column("_id", "_id", key=True), column("i", "arr", key=True),
                                 column("v", "arr.*.*0")], parent="c"), NotMirrored),
            (lambda: table("t", [column("j", "__avoid_conflict_DocumentAsJson")]), NotMirrored),
        ]
        for make, error in cases:
            with self.subTest(error=error):
                with self.assertRaises(error):
                    make()


class RowsTest(unittest.TestCase):
    def test_a_collection_gives_one_row_per_document(self):
        t = table("c", [column("a", "a", INTEGER), column("b", "x.b"), column("third", "arr.*2", INTEGER),
                        column("second", "arr.*1", INTEGER), column("scalar", "sc.*0", INTEGER),
                        column("dup", "d", INTEGER), column("esc", "*star*", INTEGER)])
        self.assertEqual([(1, "s", None, 6, 9, 7, 3)],
                         rows(t, doc(("a", 1), ("x", {"b": "s"}), ("arr", [5, 6]), ("sc", 9), ("d", 7), ("d", 8),
                                     ("*star", 3))))
        # A path steps into documents only; position 0 of a scalar is itself.
        self.assertEqual([(None, None, None, None, 3, None, None)],
                         rows(t, doc(x=5, sc=[3], arr={"1": 2})))

    def test_elements_become_rows(self):
        cases = [
            (doc(_id=1, arr=[10, 20]), [(1, 0, "10"), (1, 1, "20")]),
            (doc(_id=1, other=1), []),
            (doc(_id=1, arr=None), [(1, 0, None)]),
            (doc(_id=1, arr=5), [(1, 0, "5")]),
            (doc(_id=1, arr=[]), []),
            (doc(_id=1, arr=["x", {"a": 1}, [1]]), [(1, 0, "x"), (1, 1, None), (1, 2, None)]),
            (doc(_id=1, arr={"a": 1}), [(1, 0, None)]),
            (doc(_id=1, arr=[1.5, True]), [(1, 0, "1.5"), (1, 1, "1")]),
        ]
        for document, expected in cases:
            with self.subTest(document=document):
                self.assertEqual(expected, rows(array_table(), document))

    def test_nested_arrays_give_every_combination_depth_first(self):
        t = table("n", [column("arr_idx", "arr", INTEGER, key=True),
                        column("inner_idx", "arr.*.inner", INTEGER, key=True),
                        column("inner", "arr.*.inner.*", INTEGER)], parent="c")
        found = rows(t, doc(arr=[{"inner": [1, 2]}, {"inner": []}, {"inner": [3]}]))
        found += rows(t, doc(arr=[{"other": 1}, {"inner": [4]}, 5, {"inner": 6}]))
        self.assertEqual([(0, 0, 1), (0, 1, 2), (2, 0, 3), (1, 0, 4), (3, 0, 6)], found)

        outer = table("o", [column("name", "arr.*.name"), column("inner_idx", "arr.*.inner", INTEGER, key=True),
                            column("inner", "arr.*.inner.*", INTEGER)], parent="c")
        self.assertEqual([("p", 0, 1), ("p", 1, 2), ("q", 0, 3)],
                         rows(outer, doc(arr=[{"name": "p", "inner": [1, 2]}, {"name": "q", "inner": [3]}])))

        matrix = table("m", [column("d1", "m", INTEGER, key=True), column("d2", "m.*", INTEGER, key=True),
                             column("v", "m.*.*", INTEGER)], parent="c")
        self.assertEqual([(0, 0, 1), (0, 1, 2), (1, 0, 3), (2, 0, None), (3, 0, 7)],
                         rows(matrix, doc(m=[[1, 2], [3], None, 7, []])))

    def test_a_value_the_driver_cannot_read_stops_the_load(self):
        t = table("c", [column("_id", "_id", INTEGER), column("n", "n", INTEGER)])
        with self.assertRaises(FlattenError) as raised:
            rows(t, doc(_id=3, n="abc"))
        self.assertIn("c.n of the document with _id int32 3: not mirrored", str(raised.exception))
        with self.assertRaises(FlattenError) as raised:
            rows(t, doc(_id=3, n=1e20))
        self.assertIn("the driver cannot read", str(raised.exception))


class ReferenceTest(unittest.TestCase):
    def test_tables_hold_the_rows_under_their_types(self):
        base = table("c", [column("_id", "_id", INTEGER, key=True), column("when", "w", 93, digits=3),
                           column("d", "d", 3)])
        data = bson.BSON.encode({"_id": 1, "w": datetime.datetime(2020, 1, 2, 3, 4, 5), "d": Decimal128("2.50"),
                                 "arr": ["a", "b"]})
        connection = reference.build([base, array_table()], {"c": [decode(data)]})
        self.assertEqual([(0, "_id", "INTEGER"), (1, "when", "TEXT"), (2, "d", "REAL")],
                         [r[:3] for r in connection.execute('PRAGMA table_info("c")')])
        self.assertEqual((["_id", "when", "d"], [(1, "2020-01-02 03:04:05.000", 2.5)]),
                         reference.run(connection, 'SELECT * FROM "c"', []))
        self.assertEqual((["arr"], [("a",), ("b",)]),
                         reference.run(connection, "SELECT arr FROM c_arr WHERE _id = ? ORDER BY arr_idx", [1]))
        # Parameters reach SQLite in the cells' forms.
        for value in (datetime.datetime(2020, 1, 2, 3, 4, 5), Decimal("2.5")):
            with self.subTest(value=value):
                self.assertEqual([(1,)], reference.run(connection, 'SELECT _id FROM c WHERE "when" = ? OR d = ?',
                                                       [value if isinstance(value, datetime.datetime) else None,
                                                        value if isinstance(value, Decimal) else None])[1])


class ServerPathsTest(unittest.TestCase):
    def test_the_server_unwinds_each_level(self):
        t = table("n", [column("_id", "_id", key=True), column("arr_idx", "arr", INTEGER, key=True),
                        column("inner_idx", "arr.*.*in*.inner", INTEGER, key=True), column("name", "arr.*.name"),
                        column("inner", "arr.*.*in*.inner.*")], parent="c")
        self.assertEqual([
            {"$unwind": {"path": "$arr", "preserveNullAndEmptyArrays": True,
                         "includeArrayIndex": "__docodbc_index_1"}},
            {"$match": {"arr": {"$exists": True}}},
            {"$unwind": {"path": "$arr.*in.inner", "preserveNullAndEmptyArrays": True,
                         "includeArrayIndex": "__docodbc_index_2"}},
            {"$match": {"arr.*in.inner": {"$exists": True}}},
        ], unwind_stages(t))
        self.assertEqual(["_id", "__docodbc_index_1", "__docodbc_index_2", "arr.name", "arr.*in.inner"],
                         [server_path(t, c) for c in t.columns])
        matrix = table("m", [column("d1", "m", INTEGER, key=True), column("d2", "m.*", INTEGER, key=True),
                             column("v", "m.*.*", INTEGER)], parent="c")
        self.assertEqual(["$m", "$m"], [s["$unwind"]["path"] for s in unwind_stages(matrix)[::2]])
        self.assertEqual("m", server_path(matrix, matrix.columns[2]))
        positional = table("c", [column("p", "a.*1")])
        self.assertIsNone(server_path(positional, positional.columns[0]))


if __name__ == "__main__":
    unittest.main()
