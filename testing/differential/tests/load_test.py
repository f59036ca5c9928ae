"""The load through the real driver (DOCODBC_DRIVER) and the java test
server (DOCODBC_TEST_URI_JAVA, or one started here): the flattened SQLite
tables against the driver's catalog, the server's counts and the data
generator's own print of a document; and the load checks shown to catch a
flattening fault."""

import datetime
import json
import os
import sqlite3
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from diffharness import checks  # noqa: E402
from diffharness.environment import child_environment, find_docgen, find_driver, reexec_if_needed  # noqa: E402
from diffharness.session import Session  # noqa: E402

SCALE, SEED = 60, 3


class LoadTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = Session(find_driver(), scale=SCALE, seed=SEED).__enter__()
        cls.tables = {t.name: t for t in cls.session.tables}

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def sqlite(self, sql, *params):
        return self.session.sqlite.execute(sql, params).fetchall()

    def test_the_load_agrees_with_the_server(self):
        failures, summary = self.session.check()
        self.assertEqual([], failures)
        # The generator's nine tables and the seven fixtures.
        self.assertIn("16 tables", summary)

    def test_every_array_has_its_table(self):
        expected = {"customers": None, "customers_phones": "customers", "customers_tags": "customers",
                    "events": None, "events_flags": "events", "events_matrix_dim2": "events",
                    "events_payload": "events", "orders": None, "orders_items": "orders",
                    "t1": None, "t2": None, "t3": None, "tab0": None, "gmix": None, "wide2": None, "cross5": None}
        self.assertEqual(expected, {name: t.parent for name, t in self.tables.items()})
        self.assertEqual({"customers", "orders", "events", "t1", "t2", "t3", "tab0", "gmix", "wide2", "cross5"},
                         {t.collection for t in self.tables.values()})
        self.assertEqual(2, self.tables["events_matrix_dim2"].levels)
        names = {r[0] for r in self.sqlite("SELECT name FROM sqlite_master WHERE type = 'table'")}
        self.assertEqual(set(expected), names)

    def test_a_document_as_the_generator_prints_it(self):
        docgen = find_docgen(None, self.session.driver)
        printed = subprocess.run([docgen, "--print", "orders", "--index", "4", "--scale", str(SCALE), "--seed",
                                  str(SEED)], capture_output=True, text=True, check=True,
                                 env=child_environment()).stdout
        order = json.loads(printed)
        key = order["_id"]["$numberLong"] if isinstance(order["_id"], dict) else order["_id"]
        row = self.sqlite("SELECT customer_id, status, placed, shipping_address_city, total FROM orders "
                          "WHERE _id = ?", int(key))
        placed = datetime.datetime.fromisoformat(order["placed"]["$date"].replace("Z", ""))
        self.assertEqual([(order["customer_id"]["$oid"], order["status"],
                           placed.isoformat(sep=" ", timespec="milliseconds"), order["shipping"]["address"]["city"],
                           order["total"])], row)
        items = self.sqlite("SELECT orders_items_dim1_idx, sku, qty, price, options_gift, options_color "
                            "FROM orders_items WHERE _id = ? ORDER BY 1", int(key))
        self.assertEqual([(i, item["sku"], item["qty"], float(item["price"]["$numberDecimal"]),
                           int(item["options"]["gift"]), item["options"]["color"])
                          for i, item in enumerate(order["items"])], items)

    def test_the_checks_catch_a_flattening_fault(self):
        faults = [
            ("orders_items", "DELETE FROM orders_items WHERE rowid = 1"),
            ("customers", "UPDATE customers SET address_city = NULL WHERE address_city IS NOT NULL AND rowid < 5"),
            ("customers_tags", "UPDATE customers_tags SET customers_tags_dim1_idx = 0"),
            ("orders", "UPDATE orders SET total = total + 0.01 WHERE rowid = 1"),
            ("events_flags", "UPDATE events_flags SET events_flags = 1 - events_flags WHERE rowid = 1"),
            ("events_payload", "UPDATE events_payload SET events_payload = 'x' WHERE events_payload IS NULL"),
            ("events_matrix_dim2", "UPDATE events_matrix_dim2 SET events_matrix = events_matrix + 1"),
        ]
        for name, fault in faults:
            with self.subTest(fault=fault):
                copy = sqlite3.connect(":memory:")
                self.session.sqlite.backup(copy)
                self.assertEqual([], checks.check_table(copy, self.session.database, self.tables[name]))
                copy.execute(fault)
                self.assertNotEqual([], checks.check_table(copy, self.session.database, self.tables[name]))
                copy.close()


if __name__ == "__main__":
    reexec_if_needed(find_driver())
    unittest.main()
