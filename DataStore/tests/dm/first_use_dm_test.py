"""What a new user meets first, through pyodbc, unixODBC and the real driver
(DOCODBC_DRIVER): a numeric field that holds stray text in documents that
sampling did not read (java test server, DOCODBC_TEST_URI_JAVA or one started
here), a login with UID and PWD alone (FerretDB with authentication, started
here), ODBC's connect states for a server that does not answer and a refused
login, pyodbc's default connect, which asks for transactions, and values read
in pieces: a Decimal128 NaN (NULL) and text longer than its column."""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, os.path.join(REPO, "testing", "differential"))

from diffharness.environment import JavaServer, OdbcFiles, child_environment, find_driver, reexec_if_needed  # noqa: E402

reexec_if_needed(find_driver())

import pymongo  # noqa: E402
import pyodbc  # noqa: E402
from bson.decimal128 import Decimal128  # noqa: E402
from decimal import Decimal  # noqa: E402


class FerretWithUsers:
    """FerretDB with authentication in a private directory, and its user."""

    def __enter__(self):
        self._root = tempfile.mkdtemp(prefix="docodbc-first-use-servers.")
        env = child_environment()
        env["DOCODBC_SERVERS"] = self._root
        server = os.path.join(REPO, "scripts", "server.sh")
        started = subprocess.run([server, "start", "--kind", "ferretdb", "--auth"], env=env, capture_output=True,
                                 text=True)
        if started.returncode != 0:
            self.__exit__(None, None, None)
            raise RuntimeError("cannot start FerretDB with authentication:\n" + started.stderr)
        info = subprocess.run([server, "info", "--kind", "ferretdb", "--auth"], env=env, capture_output=True,
                              text=True, check=True).stdout
        fields = dict(line.split("=", 1) for line in info.splitlines() if "=" in line)
        self.port, self.user, self.password, self.uri = (int(fields["port"]), fields["user"], fields["password"],
                                                         fields["uri"])
        return self

    def __exit__(self, *exc):
        env = child_environment()
        env["DOCODBC_SERVERS"] = self._root
        subprocess.run([os.path.join(REPO, "scripts", "server.sh"), "stop"], env=env, capture_output=True)
        shutil.rmtree(self._root, ignore_errors=True)
        return False


def closed_port():
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


class FirstUseThroughPyodbc(unittest.TestCase):
    DB = "first_use_dm"

    @classmethod
    def setUpClass(cls):
        cls.java = JavaServer().__enter__()
        cls.host, cls.port = cls.java.host_port()
        cls.mongo = pymongo.MongoClient(cls.java.uri)
        cls.mongo.drop_database(cls.DB)
        # Sampling reads the first three: "rating" is a DOUBLE column.
        movies = [{"_id": i, "title": "m%d" % i, "rating": float(i)} for i in range(1, 6)]
        movies += [{"_id": 6, "title": "m6", "rating": ""}, {"_id": 7, "title": "m7", "rating": "8.5"},
                   {"_id": 8, "title": "m8", "rating": "n/a"}, {"_id": 9, "title": "m9"}]
        cls.mongo[cls.DB].movies.insert_many(movies)
        # "price" is a DECIMAL column, "note" text of DefaultStringColumnLength (255).
        prices = [{"_id": i, "price": Decimal128("%d.25" % i), "note": "n%d" % i} for i in range(1, 4)]
        prices += [{"_id": 4, "price": Decimal128("NaN"), "note": "x" * 300}, {"_id": 5, "price": Decimal128("5"),
                                                                                "note": "y" * 256}]
        cls.mongo[cls.DB].prices.insert_many(prices)
        cls.files = OdbcFiles(find_driver(), cls.host, cls.port, cls.DB, 3)
        cls.ferret = FerretWithUsers().__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.ferret.__exit__(None, None, None)
        cls.mongo.drop_database(cls.DB)
        cls.files.remove()
        cls.java.__exit__(None, None, None)

    def connect(self, keys="", port=None, **options):
        options.setdefault("autocommit", True)
        return pyodbc.connect("DRIVER={DocODBC};Server=127.0.0.1;Port=%d;Database=%s;SamplingLimit=3;%s"
                              % (port or self.port, self.DB, keys), **options)

    def test_stray_text_in_a_numeric_field_is_null_with_one_warning(self):
        for passdown in (0, 1):
            with self.subTest(passdown=passdown), self.connect("EnablePassdownOptimization=%d" % passdown) as c:
                cursor = c.cursor()
                # 1 to 5 and the text 8.5.
                cursor.execute("SELECT AVG(rating), COUNT(rating), MAX(rating) FROM movies")
                average, count, largest = cursor.fetchone()
                self.assertAlmostEqual(23.5 / 6, average)
                self.assertEqual((6, 8.5), (count, largest))
                for sql, rows in [
                    ("SELECT _id FROM movies WHERE rating > 3 ORDER BY _id", [4, 5, 7]),
                    ("SELECT _id FROM movies WHERE rating IS NULL ORDER BY _id", [6, 8, 9]),
                    ("SELECT _id FROM movies ORDER BY rating, _id", [6, 8, 9, 1, 2, 3, 4, 5, 7]),
                ]:
                    cursor.execute(sql)
                    messages = [text for _, text in cursor.messages]
                    self.assertEqual(rows, [row[0] for row in cursor.fetchall()], sql)
                    # pyodbc shows what the statement posted while it ran.
                    self.assertEqual(1, len(messages), (sql, messages))
                    self.assertRegex(messages[0], r"Column rating \(column 3 of movies\): a BSON UTF8 value cannot be read "
                                                  r"as DOUBLE and is NULL; the first is in the document "
                                                  r"\{ \"_id\" : 6 \}")

    def test_a_decimal_nan_is_none_and_long_text_is_cut_to_its_column_whole(self):
        # Read in pieces by pyodbc, whose SQLGetData loop takes SQL_SUCCESS_WITH_INFO for "more remains": the
        # warnings of these cells come with the row's fetch, so no value loses its end.
        for passdown in (0, 1):
            with self.subTest(passdown=passdown), self.connect("EnablePassdownOptimization=%d" % passdown) as c:
                # No ORDER BY: the cells are read from the documents as pyodbc asks for them.
                rows = c.cursor().execute("SELECT _id, price, note FROM prices").fetchall()
                self.assertEqual([(1, Decimal("1.25"), "n1"), (2, Decimal("2.25"), "n2"), (3, Decimal("3.25"), "n3"),
                                  (4, None, "x" * 255), (5, Decimal("5"), "y" * 255)], sorted(tuple(r) for r in rows))
                self.assertEqual([(4, None)], [tuple(r) for r in c.cursor().execute(
                    "SELECT _id, price FROM prices WHERE price IS NULL").fetchall()])

    def test_uid_and_pwd_alone_log_in_and_a_refused_login_is_28000(self):
        keys = "DRIVER={DocODBC};Server=127.0.0.1;Port=%d;UID=%s;PWD=%s"
        with pyodbc.connect(keys % (self.ferret.port, self.ferret.user, self.ferret.password), autocommit=True) as c:
            c.cursor().execute("SELECT 1").fetchall()
        with self.assertRaises(pyodbc.Error) as refused:
            pyodbc.connect(keys % (self.ferret.port, self.ferret.user, "wrong"), autocommit=True)
        state, message = refused.exception.args
        self.assertEqual("28000", state)
        self.assertIn("Authentication failed", message)
        self.assertIn("(19001)", message)

    def test_a_server_that_does_not_answer_is_08001(self):
        with self.assertRaises(pyodbc.Error) as failed:
            pyodbc.connect("DRIVER={DocODBC};Server=127.0.0.1;Port=%d" % closed_port(), autocommit=True)
        state, message = failed.exception.args
        self.assertEqual("08001", state)
        self.assertIn("No suitable servers found", message)
        self.assertIn("(19001)", message)

    def test_pyodbcs_default_connect_says_how_to_get_past_the_refused_transactions(self):
        with self.assertRaises(pyodbc.Error) as refused:
            self.connect(autocommit=False)
        state, message = refused.exception.args
        self.assertEqual("HYC00", state)
        self.assertIn("autocommit=True", message)
        self.assertIn("IgnoreTransactions", message)
        with self.connect("IgnoreTransactions=1", autocommit=False) as c:
            self.assertEqual(9, c.cursor().execute("SELECT COUNT(*) FROM movies").fetchone()[0])
            c.commit()


if __name__ == "__main__":
    unittest.main()
