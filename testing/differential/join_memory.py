#!/usr/bin/env python3
"""Runs the joins of the corpus (every query whose name starts with "join")
through the driver under several memory limits (MemoryManagerMemoryLimit)
and every join algorithm (EngineJoinAlgorithm), each query several times
(every execution hashes with fresh seeds), and checks that each gives the
rows it gives without a limit, with no memory error.

The documents: the data generator's collections, the harness's fixtures,
and larger wide2 and cross5 collections than the fixtures' (wide rows of
text, joined on few keys, and a table for five-way cross joins), read with
DefaultStringColumnLength=8000 so that the wide values stay whole. Each
limit and algorithm runs in a process of its own (the driver reads its
settings once), a few at a time.

Exit status: 0 when every run agrees, 1 when one differs or fails, 2 for a
setup error.

  join_memory.py                            # the full size, by hand
  join_memory.py --repeat 2 --wide-rows 300 --cross-rows 8 --limits 1,4,64
"""

import argparse
import os
import pickle
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

from diffharness import corpus, fixtures  # noqa: E402
from diffharness.compare import compare  # noqa: E402
from diffharness.environment import (JavaServer, OdbcFiles, SetupError, find_docgen, find_driver,  # noqa: E402
                                     load_data, reexec_if_needed)

ALGORITHMS = ["hash", "hash-spill", "block", "block-spill", "hilbert", "hilbert-spill", "loop"]
LIMITS = [1, 2, 4, 6, 8, 64]
# The native errors of the memory manager's and the engine's memory errors.
MEMORY_ERRORS = ("(2041)", "(4188)")
STRING_LENGTH = "DefaultStringColumnLength=8000"


def _parse_args(argv):
    parser = argparse.ArgumentParser(prog="join_memory.py", description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--limits", default=",".join(map(str, LIMITS)),
                        help="memory limits in MB, comma-separated (default: %(default)s)")
    parser.add_argument("--algorithms", default=",".join(ALGORITHMS),
                        help="join algorithms, comma-separated (default: all)")
    parser.add_argument("--repeat", type=int, default=20, help="executions of each query a run (default: 20)")
    parser.add_argument("--scale", type=int, default=200, help="the generator's documents a collection")
    parser.add_argument("--wide-rows", type=int, default=1500, help="documents of wide2 (default: 1500)")
    parser.add_argument("--wide-width", type=int, default=2600,
                        help="pairs of characters of wide2's text (default: 2600)")
    parser.add_argument("--cross-rows", type=int, default=40, help="documents of cross5 (default: 40)")
    parser.add_argument("--jobs", type=int, default=2, help="runs at a time (default: 2)")
    parser.add_argument("-k", "--select", metavar="PATTERN", default="^join",
                        help="the queries whose name matches (default: %(default)s)")
    parser.add_argument("--driver", help="the driver (default: DOCODBC_DRIVER, else build*/lib/libdocodbc_tv64.so)")
    parser.add_argument("--uri", help="a java test server (default: DOCODBC_TEST_URI_JAVA, else one is started)")
    parser.add_argument("--worker", metavar="FILE", help=argparse.SUPPRESS)
    return parser.parse_args(argv)


def _entries(pattern):
    """The corpus queries a run can repeat: no writes, no expected error."""
    import re
    files = sorted(str(p) for p in (HERE / "corpus").glob("*.sql"))
    chosen = re.compile(pattern)
    return [e for e in corpus.load(files)
            if chosen.search(e.name) and not e.writes and not e.undos and e.error is None and e.pending is None]


# ---- one run: a process with its settings ----

def _run_worker(job_path):
    """Runs the job's queries, each its number of times; writes back, per
    query, the answer of each execution: (state, message) or (names, kinds, rows)."""
    import pyodbc
    with open(job_path, "rb") as handle:
        job = pickle.load(handle)
    settings = {}
    if job["limit"]:
        settings["MemoryManagerMemoryLimit"] = str(job["limit"])
    odbc = OdbcFiles(job["driver"], job["host"], job["port"], job["database"], job["sampling"], True,
                     job["algorithm"], None, settings)
    answers = {}
    try:
        connection = pyodbc.connect(odbc.connection_string() + ";" + STRING_LENGTH, autocommit=True)
        for name, sql, params in job["queries"]:
            answers[name] = []
            for _ in range(job["repeat"]):
                cursor = connection.cursor()
                try:
                    cursor.execute(sql, *params)
                    answers[name].append(("rows", [d[1] for d in cursor.description],
                                          [tuple(row) for row in cursor.fetchall()]))
                except pyodbc.Error as error:
                    answers[name].append(("error", error.args[0] if error.args else "?",
                                          error.args[1] if len(error.args) > 1 else str(error)))
                finally:
                    cursor.close()
        connection.close()
    finally:
        odbc.remove()
    with open(job_path, "wb") as handle:
        pickle.dump(answers, handle)
    return 0


def _start_run(options, context, limit, algorithm, queries, repeat):
    """The answers of one run in its own process, or raises SetupError."""
    job = dict(context, limit=limit, algorithm=algorithm, queries=queries, repeat=repeat)
    handle, path = tempfile.mkstemp(prefix="docodbc-join-memory.", suffix=".pickle")
    try:
        with os.fdopen(handle, "wb") as out:
            pickle.dump(job, out)
        # The sanitizer runtime the parent preloaded, and no harness mark:
        # the worker starts as this program did.
        env = dict(os.environ)
        env.pop("DOCODBC_DIFF_REEXEC", None)
        done = subprocess.run([sys.executable, str(Path(__file__).resolve()), "--worker", path], env=env,
                              capture_output=True, text=True)
        if done.returncode != 0:
            return None, "the run ended with status %d:\n%s" % (done.returncode, (done.stderr or done.stdout)[-3000:])
        with open(path, "rb") as answers:
            return pickle.load(answers), None
    finally:
        os.unlink(path)


def _judge(entry, reference, answers, label):
    """Lines telling how a run's answers of one query differ from the reference."""
    lines = []
    kind, kinds, rows = reference
    for i, answer in enumerate(answers):
        if "error" == answer[0]:
            memory = " (a memory error)" if any(code in answer[2] for code in MEMORY_ERRORS) else ""
            lines.append("%s, execution %d: %s%s: %s" % (label, i + 1, answer[1], memory, answer[2]))
            continue
        outcome = compare(rows, answer[2], entry.ordered, entry.order_keys, kinds, "no limit")
        if not outcome.ok:
            lines.append("%s, execution %d: the rows differ from those without a limit:" % (label, i + 1))
            lines.extend("    " + line for line in outcome.lines)
    return lines


def main(argv=None):
    options = _parse_args(sys.argv[1:] if argv is None else argv)
    if options.worker:
        return _run_worker(options.worker)
    try:
        driver = find_driver(options.driver)
        reexec_if_needed(driver)
        import pymongo
        limits = [int(x) for x in options.limits.split(",") if x]
        algorithms = [x for x in options.algorithms.split(",") if x]
        unknown = set(algorithms) - set(ALGORITHMS)
        if unknown:
            raise SetupError("no join algorithm %s" % ", ".join(sorted(unknown)))
        entries = _entries(options.select)
        if not entries:
            raise SetupError("no corpus query matches %s" % options.select)
        with JavaServer(options.uri) as server:
            host, port = server.host_port()
            database = "docodbc_join_memory_%d" % os.getpid()
            client = pymongo.MongoClient(server.uri, serverSelectionTimeoutMS=30000)
            try:
                load_data(find_docgen(None, driver), server.uri, database, options.scale, 1)
                collections = dict(fixtures.FIXTURES)
                collections["wide2"] = fixtures.wide_rows(options.wide_rows, options.wide_width)
                collections["cross5"] = fixtures.cross_rows(options.cross_rows)
                fixtures.load(client[database], collections)
                context = dict(driver=driver, host=host, port=port, database=database,
                               sampling=max(1000, 2 * options.scale, 2 * options.wide_rows))
                return _run_all(options, context, entries, limits, algorithms)
            finally:
                client.drop_database(database)
                client.close()
    except SetupError as error:
        print("join_memory: %s" % error, file=sys.stderr)
        return 2


def _run_all(options, context, entries, limits, algorithms):
    queries = [(e.name, e.sql, e.params) for e in entries]
    started = time.time()
    reference, failure = _start_run(options, context, None, None, queries, 1)
    if failure:
        raise SetupError("the run without a limit: " + failure)
    usable = []
    for entry in entries:
        answer = reference[entry.name][0]
        if "error" == answer[0]:
            print("FAIL %s: without a limit: %s: %s" % (entry.name, answer[1], answer[2]))
            continue
        reference[entry.name] = answer
        usable.append(entry)
    failed = len(entries) - len(usable)
    runs = [(limit, algorithm) for limit in limits for algorithm in algorithms]

    def one(run):
        limit, algorithm = run
        begun = time.time()
        return run, _start_run(options, context, limit, algorithm, queries, options.repeat), time.time() - begun

    with ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        for (limit, algorithm), (answers, failure), seconds in pool.map(one, runs):
            label = "%d MB, %s" % (limit, algorithm)
            if failure:
                print("FAIL %s: %s" % (label, failure))
                failed += 1
                continue
            bad = 0
            for entry in usable:
                lines = _judge(entry, reference[entry.name], answers[entry.name], label)
                if lines:
                    bad += 1
                    print("FAIL %s (%s)" % (entry.name, entry.where))
                    for line in lines[:12]:
                        print("  " + line)
            failed += bad
            print("%-22s %d queries x %d, %3.0f s: %s" % (label, len(usable), options.repeat, seconds,
                                                         "ok" if not bad else "%d differ" % bad), flush=True)
    print("join_memory: %d queries, %d limits x %d algorithms, %d executions each, %.0f s: %s"
          % (len(usable), len(limits), len(algorithms), options.repeat, time.time() - started,
             "all agree" if not failed else "%d failures" % failed))
    return 0 if not failed else 1


if __name__ == "__main__":
    sys.exit(main())
