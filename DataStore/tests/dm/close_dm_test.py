"""pyodbc's everyday pattern, through unixODBC and the real driver
(DOCODBC_DRIVER), on the data generator's customers and orders (2,000
documents each) of the java test server (DOCODBC_TEST_URI_JAVA, or one
started here): cursor.execute, cursor.fetchall and connection.close, with
the statements' cursors still open when the connection closes. Every close
disconnects: the process holds no socket to the server afterwards, and the
joins' memory is given back, so that a join still runs after many closes."""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, os.path.join(REPO, "testing", "differential"))

from diffharness.environment import (JavaServer, OdbcFiles, find_docgen, find_driver, load_data,  # noqa: E402
                                     reexec_if_needed)

reexec_if_needed(find_driver())

import pyodbc  # noqa: E402

SCALE, SEED = 2000, 78
JOIN = ("SELECT c.cust_no, c.name, o._id FROM customers c JOIN orders o ON c.cust_no = o.cust_no "
        "ORDER BY o._id")
CLOSES = 20


def sockets_to(port):
    """The TCP sockets this process holds open to the port, in any state."""
    inodes = set()
    for fd in os.listdir("/proc/self/fd"):
        try:
            target = os.readlink("/proc/self/fd/" + fd)
        except OSError:
            continue
        if target.startswith("socket:["):
            inodes.add(target[8:-1])
    count = 0
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        with open(table) as lines:
            next(lines)
            for line in lines:
                fields = line.split()
                remote_port = int(fields[2].rsplit(":", 1)[1], 16)
                count += 1 if remote_port == port and fields[9] in inodes else 0
    return count


class ClosingThroughPyodbc(unittest.TestCase):
    DB = "close_dm"

    @classmethod
    def setUpClass(cls):
        driver = find_driver()
        cls.java = JavaServer().__enter__()
        cls.host, cls.port = cls.java.host_port()
        # The generator runs in a process of its own: no client of this one
        # holds a socket to the server.
        load_data(find_docgen(None, driver), cls.java.uri, cls.DB, SCALE, SEED)
        cls.files = OdbcFiles(driver, cls.host, cls.port, cls.DB, 100)

    @classmethod
    def tearDownClass(cls):
        cls.files.remove()
        cls.java.__exit__(None, None, None)

    def connect(self):
        return pyodbc.connect(self.files.connection_string(), autocommit=True)

    def test_closing_with_open_cursors_disconnects_and_gives_the_joins_memory_back(self):
        self.assertEqual(0, sockets_to(self.port))
        expected = None
        for close in range(CLOSES):
            connection = self.connect()
            cursor = connection.cursor()
            rows = [tuple(row) for row in cursor.execute(JOIN).fetchall()]
            if expected is None:
                expected = rows
                self.assertEqual(SCALE, len(rows), "every order has its customer")
            self.assertEqual(expected, rows, close)
            if close % 2:
                # A second statement, its cursor on its first row.
                self.assertIsNotNone(connection.cursor().execute(JOIN).fetchone())
            connection.close()
            self.assertEqual(0, sockets_to(self.port), "after close %d" % (close + 1))
        # The memory of every join above is free for the next one.
        connection = self.connect()
        try:
            self.assertEqual(expected, [tuple(row) for row in connection.cursor().execute(JOIN).fetchall()])
        finally:
            connection.close()
        self.assertEqual(0, sockets_to(self.port))


if __name__ == "__main__":
    unittest.main()
