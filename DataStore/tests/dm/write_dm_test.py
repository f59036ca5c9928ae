"""INSERT, UPDATE and DELETE through pyodbc, unixODBC and the real driver
(DOCODBC_DRIVER) against the java test server (DOCODBC_TEST_URI_JAVA, or one
started here), every change checked with pymongo: the documents each
statement changes, the bulk writes of DmlBatchSize rows (counted by a proxy
in front of the server that reads each command), a generated ObjectId,
the refusals, the guarded updates of an insert into array tables, a server
that goes away between two batches, and the whole-document column."""

import glob
import os
import shutil
import socket
import struct
import sys
import tempfile
import threading
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "testing", "differential"))

from diffharness.environment import JavaServer, OdbcFiles, find_driver, reexec_if_needed  # noqa: E402

reexec_if_needed(find_driver())

import bson  # noqa: E402
import pymongo  # noqa: E402
import pyodbc  # noqa: E402


class CommandProxy:
    """A TCP proxy in front of the server that reads every OP_MSG command.
    It counts the commands of one name on one collection; armed with
    stop_at(n), it forwards the first n - 1 of them and at the n-th closes
    every connection and its listening socket, as a server that stopped;
    armed with fail_at(n), it answers the n-th itself with a server error."""

    def __init__(self, host, port):
        self._target = (host, port)
        self._listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self._listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self._listener.bind(("127.0.0.1", 0))
        self._listener.listen(16)
        self.port = self._listener.getsockname()[1]
        self._lock = threading.Lock()
        self._sockets = []
        self.watch = (None, None)
        self.count = 0
        self._stop_at = None
        self._fail_at = None
        self.stopped = False
        threading.Thread(target=self._accept, daemon=True).start()

    def watch_command(self, name, collection, stop_at=None, fail_at=None, reply=None):
        with self._lock:
            self.watch = (name, collection)
            self.count = 0
            self._stop_at = stop_at
            self._fail_at = fail_at
            self._reply = reply or {"ok": 0.0, "errmsg": "not authorized on this collection", "code": 13}

    def _failure(self, request):
        body = bson.encode(self._reply)
        request_id = struct.unpack_from("<i", request, 4)[0]
        return struct.pack("<iiiii", 16 + 4 + 1 + len(body), 1, request_id, 2013, 0) + b"\0" + body

    def _accept(self):
        while True:
            try:
                client, _ = self._listener.accept()
            except OSError:
                return
            server = socket.create_connection(self._target)
            with self._lock:
                self._sockets += [client, server]
            threading.Thread(target=self._pump, args=(server, client, False), daemon=True).start()
            threading.Thread(target=self._pump, args=(client, server, True), daemon=True).start()

    @staticmethod
    def _command(message):
        if struct.unpack_from("<i", message, 12)[0] != 2013 or message[20] != 0:
            return None, None
        length = struct.unpack_from("<i", message, 21)[0]
        body = bson.decode(message[21:21 + length])
        name = next(iter(body))
        return name, body[name]

    def _stop(self):
        self.stopped = True
        self._listener.close()
        for s in self._sockets:
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            s.close()

    def _pump(self, source, sink, from_client):
        pending = b""
        while True:
            try:
                data = source.recv(65536)
            except OSError:
                return
            if not data:
                return
            if not from_client:
                try:
                    sink.sendall(data)
                except OSError:
                    return
                continue
            pending += data
            while len(pending) >= 4 and len(pending) >= struct.unpack_from("<i", pending)[0]:
                size = struct.unpack_from("<i", pending)[0]
                message, pending = pending[:size], pending[size:]
                with self._lock:
                    if self.stopped:
                        return
                    if self._command(message) == self.watch:
                        self.count += 1
                        if self._stop_at is not None and self.count >= self._stop_at:
                            self._stop()
                            return
                        if self._fail_at == self.count:
                            try:
                                source.sendall(self._failure(message))
                            except OSError:
                                return
                            continue
                try:
                    sink.sendall(message)
                except OSError:
                    return

    def close(self):
        with self._lock:
            if not self.stopped:
                self._stop()


class WritesThroughTheDriver(unittest.TestCase):
    DB = "writes_dm"

    @classmethod
    def setUpClass(cls):
        cls.server = JavaServer().__enter__()
        cls.host, cls.port = cls.server.host_port()
        cls.mongo = pymongo.MongoClient(cls.server.uri)
        cls.mongo.drop_database(cls.DB)
        cls.db = cls.mongo[cls.DB]
        cls.db.people.insert_many([
            {"_id": 1, "name": "ann", "age": 30, "address": {"city": "Oslo"}},
            {"_id": 2, "name": "bob", "age": 41, "address": {"city": "Rome"}},
            {"_id": 3, "name": "cy", "age": 52, "address": {"city": "Lima"}},
        ])
        cls.db.things.insert_many([{"_id": 1, "n": 1}])
        cls.db.oids.insert_many([{"name": "first"}])
        cls.db.shop.insert_many([
            {"_id": 1, "name": "a", "orders": [{"price": 1, "lines": [{"sku": "p"}, {"sku": "q"}]}]},
            {"_id": 2, "name": "b", "orders": [{"price": 2, "lines": [{"sku": "r"}]}]},
        ])
        cls.db.blobs.insert_many([{"_id": 1, "b": b"\x01"}])
        cls.db.typed.insert_many([{"_id": 1, "count": 5, "flag": True}])
        cls.driver = find_driver()
        cls.logs = tempfile.mkdtemp(prefix="docodbc-writes-logs.")
        cls.files = OdbcFiles(cls.driver, cls.host, cls.port, cls.DB, 100)
        with open(os.environ["TOLVA_DOC_ODBC_INI"], "w") as ini:
            ini.write("[Driver]\nLogLevel=DEBUG\nLogPath=%s\n" % cls.logs)

    @classmethod
    def tearDownClass(cls):
        cls.mongo.drop_database(cls.DB)
        cls.files.remove()
        shutil.rmtree(cls.logs, ignore_errors=True)
        cls.server.__exit__(None, None, None)

    def connect(self, port=None, keys=""):
        return pyodbc.connect("DRIVER={DocODBC};Server=127.0.0.1;Port=%d;Database=%s;%s"
                              % (port or self.port, self.DB, keys), autocommit=True)

    def documents(self, collection):
        return sorted(self.db[collection].find(), key=lambda d: str(d["_id"]))

    def assertRefused(self, cursor, sql, native, params=()):
        with self.assertRaises(pyodbc.Error) as raised:
            cursor.execute(sql, *params)
        self.assertIn("(%d)" % native, str(raised.exception))

    def test_insert_update_delete_change_exactly_the_expected_documents(self):
        self.db.main.insert_many([{"_id": i, "a": i, "b": "x%d" % i, "sub": {"v": i * 1.5}} for i in range(1, 5)])
        with self.connect() as connection:
            cursor = connection.cursor()
            cursor.execute("INSERT INTO main (_id, a, b, sub_v) VALUES (10, 100, 'new', 2.25)")
            self.assertEqual(1, cursor.rowcount)
            # A NULL leaves the field out (OmitColumns is on by default); a column not named too.
            cursor.execute("INSERT INTO main (_id, a, b) VALUES (?, ?, ?)", 11, 110, None)
            cursor.execute("UPDATE main SET b = 'upd', sub_v = sub_v * 2 WHERE a BETWEEN 2 AND 3")
            self.assertEqual(2, cursor.rowcount)
            cursor.execute("UPDATE main SET b = NULL WHERE a = 4")
            cursor.execute("DELETE FROM main WHERE a = 1 OR a = 110")
            self.assertEqual(2, cursor.rowcount)
            cursor.execute("DELETE FROM main WHERE a = 999")
            self.assertEqual(0, cursor.rowcount)
        self.assertEqual([
            {"_id": 2, "a": 2, "b": "upd", "sub": {"v": 6.0}},
            {"_id": 3, "a": 3, "b": "upd", "sub": {"v": 9.0}},
            {"_id": 4, "a": 4, "b": None, "sub": {"v": 6.0}},
            {"_id": 10, "a": 100, "b": "new", "sub": {"v": 2.25}},
        ], sorted(self.db.main.find(), key=lambda d: d["_id"]))

    def test_rows_go_in_bulk_writes_of_dml_batch_size(self):
        self.db.batched.insert_many([{"_id": 0, "v": 0}])
        proxy = CommandProxy(self.host, self.port)
        try:
            with self.connect(proxy.port, "DmlBatchSize=2") as connection:
                cursor = connection.cursor()
                cursor.fast_executemany = True
                for command, run in [
                    ("insert", lambda: cursor.executemany("INSERT INTO batched (_id, v) VALUES (?, ?)",
                                                          [(i, i) for i in range(1, 6)])),
                    ("update", lambda: cursor.execute("UPDATE batched SET v = v + 10 WHERE v > 0")),
                    ("delete", lambda: cursor.execute("DELETE FROM batched WHERE v > 12")),
                ]:
                    with self.subTest(command):
                        proxy.watch_command(command, "batched")
                        run()
                        # 5 rows (3 for the delete) in batches of 2.
                        self.assertEqual(3 if command != "delete" else 2, proxy.count)
        finally:
            proxy.close()
        self.assertEqual([{"_id": 0, "v": 0}, {"_id": 1, "v": 11}, {"_id": 2, "v": 12}],
                         self.documents("batched"))

    def test_a_server_gone_between_batches_fails_the_statement_and_keeps_the_completed_batches(self):
        self.db.drop_collection("stopped")
        self.db.stopped.insert_many([{"_id": 0, "v": 0}])
        proxy = CommandProxy(self.host, self.port)
        try:
            connection = self.connect(proxy.port, "DmlBatchSize=2")
            cursor = connection.cursor()
            cursor.fast_executemany = True
            # The third batch never reaches the server.
            proxy.watch_command("insert", "stopped", stop_at=3)
            with self.assertRaises(pyodbc.Error) as raised:
                cursor.executemany("INSERT INTO stopped (_id, v) VALUES (?, ?)", [(i, i) for i in range(1, 6)])
            # A broken link, in ODBC's words and the driver's.
            state, message = raised.exception.args
            self.assertEqual("08S01", state)
            self.assertIn("The connection to the server failed", message)
            self.assertTrue(proxy.stopped)
            connection.close()
        finally:
            proxy.close()
        self.assertEqual([{"_id": i, "v": i} for i in range(0, 5)], self.documents("stopped"))

    def test_an_insert_from_its_own_table_copies_the_rows_read_before_the_first_insert(self):
        self.db.drop_collection("selfcopy")
        # More documents than a cursor batch holds, written in small batches:
        # a source still being read would meet the documents inserted.
        self.db.selfcopy.insert_many([{"_id": i, "v": "v%d" % i} for i in range(1, 6001)])
        with self.connect(keys="DmlBatchSize=50") as connection:
            cursor = connection.cursor()
            cursor.execute("INSERT INTO selfcopy (_id, v) SELECT _id + 100000, v FROM selfcopy")
            self.assertEqual(6000, cursor.rowcount)
            cursor.execute("INSERT INTO selfcopy (_id, v) SELECT _id + 1000000, v FROM selfcopy WHERE _id < 3")
            self.assertEqual(2, cursor.rowcount)
        expected = [{"_id": i, "v": "v%d" % i} for i in range(1, 6001)]
        expected += [{"_id": i + 100000, "v": "v%d" % i} for i in range(1, 6001)]
        expected += [{"_id": i + 1000000, "v": "v%d" % i} for i in (1, 2)]
        self.assertEqual(sorted(expected, key=lambda d: d["_id"]),
                         sorted(self.db.selfcopy.find(), key=lambda d: d["_id"]))

    def test_a_long_binary_value_sent_in_pieces_is_stored_whole(self):
        value = bytes(range(256)) * 600  # beyond one piece of a long value
        with self.connect() as connection:
            cursor = connection.cursor()
            cursor.execute("INSERT INTO blobs (_id, b) VALUES (2, ?)", value)
            cursor.execute("UPDATE blobs SET b = ? WHERE _id = 1", value[::-1])
        self.assertEqual([{"_id": 1, "b": value[::-1]}, {"_id": 2, "b": value}], self.documents("blobs"))

    def test_an_object_id_left_out_is_generated(self):
        with self.connect() as connection:
            connection.cursor().execute("INSERT INTO oids (name) VALUES ('second')")
        stored = {d["name"]: d["_id"] for d in self.db.oids.find()}
        self.assertEqual({"first", "second"}, set(stored))
        self.assertIsInstance(stored["second"], bson.ObjectId)
        self.assertNotEqual(stored["first"], stored["second"])

    def test_refusals_change_nothing(self):
        before = self.documents("shop"), self.documents("people")
        with self.connect() as connection:
            cursor = connection.cursor()
            for sql, native in [
                ("UPDATE people SET _id = 7 WHERE _id = 1", 19208),  # MDUpdateKeyError
                ("UPDATE shop_orders SET shop_orders_dim1_idx = 3", 19208),
                ("DELETE FROM shop_orders", 19215),  # rows of an array table
                ("DELETE FROM shop_orders_lines WHERE sku = 'p'", 19215),
                # A row of an inner array without the position of the outer one.
                ("INSERT INTO shop_orders_lines (_id, shop_orders_lines_dim1_idx, sku) VALUES (1, 0, 'z')", 19216),
                # No element value: only the keys.
                ("INSERT INTO shop_orders (_id, shop_orders_dim1_idx) VALUES (1, 0)", 19202),
            ]:
                with self.subTest(sql):
                    self.assertRefused(cursor, sql, native)
        self.assertEqual(before, (self.documents("shop"), self.documents("people")))

    def test_a_duplicate_key_is_the_servers_refusal_of_the_row_in_its_words(self):
        before = self.documents("people")
        with self.connect() as connection:
            with self.assertRaises(pyodbc.Error) as raised:
                connection.cursor().execute("INSERT INTO people (_id, name) VALUES (1, 'dup')")
        state, message = raised.exception.args[0], str(raised.exception)
        self.assertEqual("HY000", state)
        self.assertIn("(19054)", message)
        self.assertIn("duplicate key", message)
        self.assertEqual(before, self.documents("people"))

    def test_an_insert_into_array_tables_sends_exactly_the_guarded_updates(self):
        with self.connect() as connection:
            cursor = connection.cursor()
            cursor.execute("INSERT INTO shop_orders (_id, price) VALUES (700, 3)")
            cursor.execute("INSERT INTO shop_orders_lines (_id, shop_orders_dim1_idx, sku) VALUES (700, 2, 'x')")
            # The parent exists with its array: its upsert meets the duplicate key, which is expected.
            cursor.execute("INSERT INTO shop_orders_lines (_id, shop_orders_dim1_idx, sku) VALUES (1, 0, 'z')")
            cursor.execute("UPDATE shop_orders_lines SET sku = 'w' WHERE sku = 'r'")
        sent = []
        for path in sorted(glob.glob(os.path.join(self.logs, "*connection*.log"))):
            with open(path, encoding="utf-8", errors="replace") as log:
                for line in log:
                    marker = "MDWriteContext::FinishInsert: bulk_operation_update_one_with_opts: "
                    if marker in line and ('"_id" : 700' in line or '"_id" : 1,' in line):
                        sent.append(line.split(marker, 1)[1].strip())
        f0 = '{ "_id" : %d, "orders" : { "$exists" : false } }, { "$set" : { "orders" : [  ] } }, { "upsert" : true }'
        self.assertEqual([
            f0 % 700,
            '{ "_id" : 700 }, { "$push" : { "orders" : { "price" : 3 } } }, { "upsert" : false }',
            f0 % 700,
            '{ "_id" : 700, "orders.2" : { "$exists" : true } }, { "$push" : { "orders.2.lines" : { "sku" : "x" } } }, '
            '{ "upsert" : false }',
            '{ "_id" : 700, "orders" : { "$exists" : true }, "orders.2" : { "$exists" : false } }, '
            '{ "$set" : { "orders.2" : { "lines" : [ { "sku" : "x" } ] } } }, { "upsert" : false }',
            f0 % 1,
            '{ "_id" : 1, "orders.0" : { "$exists" : true } }, { "$push" : { "orders.0.lines" : { "sku" : "z" } } }, '
            '{ "upsert" : false }',
            '{ "_id" : 1, "orders" : { "$exists" : true }, "orders.0" : { "$exists" : false } }, '
            '{ "$set" : { "orders.0" : { "lines" : [ { "sku" : "z" } ] } } }, { "upsert" : false }',
        ], sent)
        self.assertEqual([
            {"_id": 1, "name": "a", "orders": [{"price": 1, "lines": [{"sku": "p"}, {"sku": "q"}, {"sku": "z"}]}]},
            {"_id": 2, "name": "b", "orders": [{"price": 2, "lines": [{"sku": "w"}]}]},
            {"_id": 700, "orders": [{"price": 3}, None, {"lines": [{"sku": "x"}]}]},
        ], sorted(self.db.shop.find({"_id": {"$in": [1, 2, 700]}}), key=lambda d: d["_id"]))

    def test_a_failed_array_table_row_leaves_nothing_behind(self):
        self.db.drop_collection("vtsource")
        self.db.vtsource.insert_many([{"_id": 1, "i": 730, "p": 5}, {"_id": 2, "i": 731, "p": None}])
        with self.connect() as connection:
            # The second row has no element value; its parent must not be made for it,
            # while the row before it, already queued, is sent.
            self.assertRefused(connection.cursor(), "INSERT INTO shop_orders (_id, price) SELECT i, p FROM vtsource",
                               19202)
        self.assertIsNone(self.db.shop.find_one({"_id": 731}))
        self.assertEqual({"_id": 730, "orders": [{"price": 5}]}, self.db.shop.find_one({"_id": 730}))

    def test_the_empty_array_indicator_makes_an_empty_inner_array(self):
        self.db.shop.insert_one({"_id": 720, "orders": [{"price": 9}]})
        with self.connect(keys="EnableIdxIndicatorForEmptyVT=1") as connection:
            cursor = connection.cursor()
            sql = ("INSERT INTO shop_orders_lines (_id, shop_orders_dim1_idx, shop_orders_lines_dim1_idx, sku) "
                   "VALUES (?, ?, -3, NULL)")
            # The enclosing element exists without the array, then is missing altogether.
            cursor.execute(sql, 720, 0)
            cursor.execute(sql, 720, 2)
            # An indicator on an outer level is refused.
            self.assertRefused(cursor, "INSERT INTO shop_orders_lines (_id, shop_orders_dim1_idx, sku) "
                                       "VALUES (720, -3, 'v')", 19209)
        self.assertEqual({"_id": 720, "orders": [{"price": 9, "lines": []}, None, {"lines": []}]},
                         self.db.shop.find_one({"_id": 720}))

    def test_an_array_table_insert_that_stores_nothing_is_an_error(self):
        # "orders" is no array here: neither the append nor the enclosing element can take the row.
        self.db.shop.insert_one({"_id": 800, "orders": "none"})
        with self.connect() as connection:
            with self.assertRaises(pyodbc.Error) as raised:
                connection.cursor().execute("INSERT INTO shop_orders (_id, price) VALUES (800, 4)")
            self.assertTrue("(19001)" in str(raised.exception) or "(19219)" in str(raised.exception))
        self.assertEqual({"_id": 800, "orders": "none"}, self.db.shop.find_one({"_id": 800}))

    def test_a_failed_parent_upsert_of_an_array_table_insert_is_an_error(self):
        # Refused without write errors (as a lost right or a broken connection would be): the
        # parent is never made, so the element has no place and must not be reported stored.
        proxy = CommandProxy(self.host, self.port)
        try:
            with self.connect(proxy.port) as connection:
                proxy.watch_command("update", "shop", fail_at=1)
                self.assertRefused(connection.cursor(), "INSERT INTO shop_orders (_id, price) VALUES (900, 1)", 19001)
                self.assertEqual(1, proxy.count)
        finally:
            proxy.close()
        self.assertIsNone(self.db.shop.find_one({"_id": 900}))

    def test_an_array_table_row_that_finds_no_document_is_an_error(self):
        # The parent's upsert answered with a duplicate key, as when the parent is there: it is let
        # go, but the parent is not there, so no guarded update finds a document for the element.
        duplicate = {"ok": 1.0, "n": 0, "nModified": 0,
                     "writeErrors": [{"index": 0, "code": 11000, "errmsg": "E11000 duplicate key error"}]}
        proxy = CommandProxy(self.host, self.port)
        try:
            with self.connect(proxy.port) as connection:
                proxy.watch_command("update", "shop", fail_at=1, reply=duplicate)
                self.assertRefused(connection.cursor(), "INSERT INTO shop_orders (_id, price) VALUES (910, 1)", 19219)
                self.assertEqual(2, proxy.count)
        finally:
            proxy.close()
        self.assertIsNone(self.db.shop.find_one({"_id": 910}))

    def _stored_map(self, edit):
        """Stores the sampled schema map in the database, then edits its text."""
        with self.connect(keys="PersistMetadata=1"):
            pass
        maps = self.db["DatabaseMetadata_SchemaMap"]
        stored = maps.find_one()
        content = edit(stored["content"])
        maps.update_one({"_id": stored["_id"]}, {"$set": {"content": content}})

    def test_schema_map_driven_refusals(self):
        table = '"~~~SchemaMapTable-things":{"dsiiName":"things","sourceName":"things","parent":"","Hidden":"false",' \
                '"Read-Only":"%s"'
        count = '"~~~SchemaMapColumn-count":{"dsiiName":"count","sourceName":"count","dsiiType":"%s"'

        def edit(content):
            self.assertIn(table % "false", content)
            self.assertIn(count % "4", content)
            # "count" read as DOUBLE, stored as INT32: doubles reach the writing side.
            return content.replace(table % "false", table % "true").replace(count % "4", count % "8")

        self._stored_map(edit)
        try:
            with self.connect() as connection:
                cursor = connection.cursor()
                for sql in ["INSERT INTO things (_id, n) VALUES (2, 2)", "UPDATE things SET n = 5",
                            "DELETE FROM things"]:
                    with self.subTest(sql):
                        self.assertRefused(cursor, sql, 19214)  # MDReadOnlyTable
                for value in [3e9, -2147483649.0, 1e300, float("inf")]:
                    with self.subTest(value=value):
                        self.assertRefused(cursor, "UPDATE typed SET count = ?", 19200, (value,))  # MDWriteConvError
                cursor.execute("UPDATE typed SET count = ?", -7.9)
        finally:
            self.db.drop_collection("DatabaseMetadata_SchemaMap")
        self.assertEqual([{"_id": 1, "n": 1}], self.documents("things"))
        self.assertEqual([{"_id": 1, "count": -7, "flag": True}], self.documents("typed"))

    def test_the_whole_document_column(self):
        self.db.drop_collection("json")
        self.db.json.insert_many([{"_id": 1, "a": 1}])
        self.db.drop_collection("jsonsource")
        self.db.jsonsource.insert_many([{"_id": 1, "i": None, "a": None, "j": '{"_id": 7, "c": true}'},
                                        {"_id": 2, "i": 8, "a": 80, "j": None}])
        with self.connect(keys="UseJsonColumn=1") as connection:
            cursor = connection.cursor()
            # The _id given beside the document is kept.
            cursor.execute("INSERT INTO json (_id, DocumentAsJson) VALUES (5, '{\"a\": 50, \"b\": [1, 2]}')")
            # Another value beside the document has nowhere to go.
            self.assertRefused(cursor, "INSERT INTO json (_id, a, DocumentAsJson) VALUES (6, 60, '{\"a\": 1}')",
                               19218)
            self.assertRefused(cursor, "INSERT INTO json (_id, DocumentAsJson) VALUES (6, '{\"_id\": 9}')", 19218)
            # Each row of one statement decides for itself whether it is given as a document.
            cursor.execute("INSERT INTO json (_id, a, DocumentAsJson) SELECT i, a, CAST(j AS WVARCHAR(1023)) FROM jsonsource")
            cursor.execute("UPDATE json SET DocumentAsJson = '{\"a\": 11}' WHERE _id = 1")
        self.assertEqual([
            {"_id": 1, "a": 11},
            {"_id": 5, "a": 50, "b": [1, 2]},
            {"_id": 7, "c": True},
            {"_id": 8, "a": 80},
        ], sorted(self.db.json.find(), key=lambda d: d["_id"]))


if __name__ == "__main__":
    unittest.main()
