"""Multibyte text through pyodbc, unixODBC and the real driver on the java
test server: a string column's size counts characters, so text of up to
that many characters comes back whole whatever its bytes, longer text is cut
after that many characters, and sorting such text keeps every value; keys
longer than their column grouped on either server read whole at its size."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from diffharness.environment import JavaServer, OdbcFiles, find_driver, reexec_if_needed  # noqa: E402

# DefaultStringColumnLength's default.
SIZE = 255


class TextSizeTest(unittest.TestCase):
    def test_multibyte_text_is_measured_in_characters(self):
        import pymongo
        import pyodbc

        texts = {
            1: "\u00e9" * SIZE,                      # two bytes each: 510 bytes, fits
            2: "\u6f22" * 200,                       # three bytes each
            3: "\U0001F600" * SIZE,                  # four bytes each
            4: "\u6f22" * (SIZE + 5),                # cut after SIZE characters
            5: "a" * (SIZE - 1) + "\u20ac\u20ac",    # cut between the two euros
        }
        expected = dict(texts)
        expected[4] = "\u6f22" * SIZE
        expected[5] = "a" * (SIZE - 1) + "\u20ac"
        database_name = "docodbc_text_%d" % os.getpid()
        with JavaServer(None) as server:
            client = pymongo.MongoClient(server.uri, serverSelectionTimeoutMS=30000)
            try:
                client[database_name]["texts"].insert_many([{"_id": k, "s": v} for k, v in texts.items()])
                host, port = server.host_port()
                files = OdbcFiles(find_driver(), host, port, database_name, 1000)
                try:
                    connection = pyodbc.connect(files.connection_string(), autocommit=True)
                    cursor = connection.cursor()
                    cursor.execute("SELECT _id, s FROM texts")
                    self.assertEqual(expected, {k: v for k, v in cursor.fetchall()})
                    # A sort holds each value in a temporary table sized by the column.
                    cursor.execute("SELECT s FROM texts ORDER BY s")
                    self.assertEqual(sorted(expected.values()), sorted(r[0] for r in cursor.fetchall()))
                    connection.close()
                finally:
                    files.remove()
            finally:
                client.drop_database(database_name)
                client.close()

    def test_server_grouped_long_keys_read_whole(self):
        """Keys longer than the column, grouped by the server (pass-down on)
        and by the engine (off), on both servers: each reads as its first
        SIZE characters, every one of them, and keys equal once cut are one
        group."""
        import pymongo
        import pyodbc

        texts = ["x" * 300, "x" * 301, "z" * 200 + " " * 80, "z" * 200, "w" * (SIZE + 1), "short"]
        expected = {"x" * SIZE: 2, "z" * 200: 2, "w" * SIZE: 1, "short": 1}
        database_name = "docodbc_longkeys_%d" % os.getpid()
        for kind in ("java", "ferretdb"):
            with JavaServer(None, kind) as server:
                client = pymongo.MongoClient(server.uri, serverSelectionTimeoutMS=30000)
                host, port = server.host_port()
                # unixODBC reads a data source once per process: the server
                # and the keys go in the connection string.
                files = OdbcFiles(find_driver(), host, port, database_name, 1000)
                try:
                    client[database_name]["lt"].insert_many([{"_id": i, "s": t} for i, t in enumerate(texts)])
                    for passdown in (1, 0):
                        connection = pyodbc.connect("%s;Server=%s;Port=%d;Database=%s;EnablePassdownOptimization=%d"
                                                    % (files.connection_string(), host, port, database_name,
                                                       passdown), autocommit=True)
                        rows = connection.cursor().execute("SELECT s, COUNT(*) FROM lt GROUP BY s").fetchall()
                        # Of the values read as one key any may show.
                        self.assertEqual(expected, {k.rstrip(" "): n for k, n in rows}, (kind, passdown))
                        connection.close()
                finally:
                    files.remove()
                    client.drop_database(database_name)
                    client.close()

if __name__ == "__main__":
    reexec_if_needed(find_driver())
    unittest.main()
