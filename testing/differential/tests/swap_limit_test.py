"""The swap disk budget through pyodbc, unixODBC and the real driver on the
java test server: with MemoryManagerSwapDiskLimit set, an ORDER BY and a
GROUP BY that would spill more than it allows each end with the budget's
error (naming the setting), and the connection goes on answering; without
it the same statements return every row. Each budget is the driver's for
the whole process, so each runs in a process of its own."""

import json
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from diffharness.environment import JavaServer, OdbcFiles, find_driver, reexec_if_needed  # noqa: E402

ROWS = 60000
STATEMENTS = [
    "SELECT _id, s FROM big ORDER BY s",
    "SELECT s, COUNT(*), MAX(_id) FROM big GROUP BY s",
]


def run_case(host, port, database, swap_limit):
    """The outcome of each statement, then of a COUNT(*) after them."""
    import pyodbc

    settings = {"MemoryManagerMemoryLimit": "16", "EngineAggregationAlgorithm": "hash"}
    if swap_limit:
        settings["MemoryManagerSwapDiskLimit"] = str(swap_limit)
    files = OdbcFiles(find_driver(), host, port, database, 1000, passdown=False, driver_settings=settings)
    outcomes = []
    try:
        connection = pyodbc.connect(files.connection_string(), autocommit=True)
        for sql in STATEMENTS + ["SELECT COUNT(*) FROM big"]:
            cursor = connection.cursor()
            try:
                cursor.execute(sql)
                rows = cursor.fetchall()
                outcomes.append({"rows": len(rows), "first": str(rows[0][0]) if rows else None})
            except pyodbc.Error as error:
                outcomes.append({"state": error.args[0], "message": str(error)})
            cursor.close()
        connection.close()
    finally:
        files.remove()
    return outcomes


class SwapLimitTest(unittest.TestCase):
    def run_in_process(self, server, database, swap_limit):
        host, port = server.host_port()
        done = subprocess.run([sys.executable, os.path.abspath(__file__), "--case", host, str(port), database,
                               str(swap_limit)], capture_output=True, text=True, timeout=600)
        self.assertEqual(0, done.returncode, done.stderr[-2000:])
        return json.loads(done.stdout.strip().splitlines()[-1])

    def test_a_statement_beyond_the_swap_budget_ends_with_its_error(self):
        import pymongo

        database = "docodbc_swap_%d" % os.getpid()
        with JavaServer(None) as server:
            client = pymongo.MongoClient(server.uri, serverSelectionTimeoutMS=30000)
            try:
                # Short texts of a 255-character column, every one distinct.
                texts = ["%022d" % ((i * 7919) % ROWS) for i in range(ROWS)]
                client[database]["big"].insert_many([{"_id": i, "s": texts[i]} for i in range(ROWS)])
                unlimited = self.run_in_process(server, database, 0)
                self.assertEqual({"rows": ROWS, "first": "0"}, unlimited[0])
                self.assertEqual(ROWS, unlimited[1]["rows"])
                self.assertEqual({"rows": 1, "first": str(ROWS)}, unlimited[2])
                # One megabyte of swap: both fail with the budget's error, and
                # the connection still answers.
                limited = self.run_in_process(server, database, 1)
                for outcome in limited[:2]:
                    self.assertEqual("HY000", outcome.get("state"), outcome)
                    self.assertIn("MemoryManagerSwapDiskLimit", outcome["message"])
                self.assertEqual({"rows": 1, "first": str(ROWS)}, limited[2])
            finally:
                client.drop_database(database)
                client.close()


if __name__ == "__main__":
    if len(sys.argv) == 6 and sys.argv[1] == "--case":
        print(json.dumps(run_case(sys.argv[2], int(sys.argv[3]), sys.argv[4], int(sys.argv[5]))))
        sys.exit(0)
    reexec_if_needed(find_driver())
    unittest.main()
