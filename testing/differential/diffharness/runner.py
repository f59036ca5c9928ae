"""One run: load the data, check the load, run every corpus query through
the driver and through SQLite, report what differs."""

import argparse
import os
import re
import shutil
import sqlite3
import sys
import tempfile
from dataclasses import dataclass, field
from pathlib import Path
from typing import List

from . import corpus, diagnostics, reference
from .compare import compare
from .environment import SetupError, find_driver, reexec_if_needed
from .session import Session

DEFAULT_CORPUS = Path(__file__).resolve().parent.parent / "corpus"
_IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*\Z")

USAGE = """Runs each query of the corpus through the driver (pyodbc over unixODBC) and
through SQLite over the same documents, and reports every query whose rows differ.

The documents are the data generator's (docgen) collections, loaded into a
database of their own on the java test server: DOCODBC_TEST_URI_JAVA, --uri,
or one started for the run (with --server ferretdb on FerretDB, from
DOCODBC_TEST_URI). With the pass-down on, an entry's @sent texts must show
in the driver's DEBUG log of the query. The driver's catalog (SQLTables, SQLColumns and
their SOURCE_NAME field paths, keys) says how they become tables; the same
documents, read with pymongo, are flattened into SQLite tables of the same
names and columns, values converted as the driver converts them, and checked
against the server (row counts, non-null counts, sums) before any query.

Rows must agree as multisets, or in order for an ordered query; numbers
compare by value (int, Decimal, float alike), doubles to a relative 1e-12,
or an absolute 1e-12 near zero: a sum whose exact value is 0 is left as a
residue of the summation order (2.8e-17 in SQLite, 0 or a decimal 1E-37 in
the driver), a departure of the comparison rather than of a query.

Exit status: 0 when everything agrees, 1 when a query or a check fails,
2 for a bad corpus or setup."""


def _parse_args(argv):
    parser = argparse.ArgumentParser(prog="run.py", description=USAGE, epilog=corpus.__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("corpus", nargs="*", help="corpus files or folders (default: %s)" %
                        os.path.relpath(DEFAULT_CORPUS))
    parser.add_argument("-k", "--select", metavar="PATTERN", action="append", default=[],
                        help="run only the queries whose name matches the regular expression (repeatable)")
    parser.add_argument("--driver", help="the driver (default: DOCODBC_DRIVER, else build*/lib/libdocodbc_tv64.so)")
    parser.add_argument("--docgen", help="the data generator (default: bin/docgen beside the driver's build)")
    parser.add_argument("--uri", help="a test server of the kind (default: DOCODBC_TEST_URI_JAVA, for FerretDB "
                                      "DOCODBC_TEST_URI, else one is started)")
    parser.add_argument("--server", choices=["java", "ferretdb"], default="java",
                        help="the kind of test server (default: java); FerretDB gets the documents without "
                             "decimal128 values and arrays of arrays")
    parser.add_argument("--db", help="the database to load (default: docodbc_diff_<pid>, dropped afterwards)")
    parser.add_argument("--scale", type=int, default=200, help="documents per collection (default: 200)")
    parser.add_argument("--seed", type=int, default=1, help="the data generator's seed (default: 1)")
    parser.add_argument("--load-only", action="store_true", help="load and check the load, run no query")
    parser.add_argument("--sqlite-only", action="store_true",
                        help="run only the SQLite side of each query and print its row count (to check a corpus)")
    parser.add_argument("--sqlite", metavar="FILE", help="write the SQLite database to FILE (to inspect it)")
    parser.add_argument("--keep", action="store_true", help="keep the loaded database on the server")
    parser.add_argument("--list", action="store_true", help="list the corpus queries and exit")
    parser.add_argument("--departures", action="store_true", help="list the departures and their reasons and exit")
    parser.add_argument("--no-passdown", action="store_true",
                        help="the engine computes everything: nothing is passed down to the server")
    parser.add_argument("--join-algorithm",
                        choices=["hash", "hash-spill", "block", "block-spill", "hilbert", "hilbert-spill", "loop"],
                        help="the engine's join algorithm for every join (the -spill forms keep the join to a "
                             "few kilobytes, so that it spills)")
    parser.add_argument("--aggregation-algorithm", choices=["hash", "hash-spill", "stream"],
                        help="the engine's path for every GROUP BY: hash aggregation where the keys allow it "
                             "(the default; hash-spill keeps its buffer to a kilobyte, so that it flushes "
                             "and merges), or the stream aggregation over rows sorted on the keys")
    parser.add_argument("--memory-limit", type=int, metavar="MB",
                        help="the driver's memory limit (MemoryManagerMemoryLimit), so that the engine's "
                             "operators share a small budget and spill")
    parser.add_argument("-v", "--verbose", action="store_true", help="name every query that passes")
    return parser.parse_args(argv)


def corpus_files(given):
    files = []
    for item in given or [str(DEFAULT_CORPUS)]:
        path = Path(item)
        if path.is_dir():
            files.extend(sorted(str(p) for p in path.glob("*.sql")))
        elif path.is_file():
            files.append(str(path))
        else:
            raise SetupError("no corpus file or folder %s" % item)
    return files


def _shown_path(path):
    try:
        return os.path.relpath(path)
    except ValueError:
        return path


@dataclass
class Result:
    entry: corpus.Entry
    ok: bool
    lines: List[str] = field(default_factory=list)
    # A @pending query that failed as it is expected to.
    pending: bool = False


@dataclass
class DriverAnswer:
    state: str = None
    message: str = None
    names: list = None
    kinds: list = None
    rows: list = None


def ask_driver(connection, entry):
    import pyodbc
    cursor = connection.cursor()
    try:
        cursor.execute(entry.sql, *entry.params)
        if cursor.description is None:
            return DriverAnswer(state="", message="the query gave no result set")
        return DriverAnswer(names=[d[0] for d in cursor.description], kinds=[d[1] for d in cursor.description],
                            rows=[tuple(row) for row in cursor.fetchall()])
    except pyodbc.Error as error:
        state = error.args[0] if error.args else "?"
        message = error.args[1] if len(error.args) > 1 else str(error)
        return DriverAnswer(state=state, message=message)
    except Exception as error:  # a value pyodbc could not take: the query fails, the run goes on
        return DriverAnswer(state="", message="%s: %s" % (type(error).__name__, error))
    finally:
        cursor.close()


def _column_lines(entry, answer, names):
    if entry.columns is not None:
        if answer.names != entry.columns:
            return ["the columns are %s, not %s" % (answer.names, entry.columns)]
        return []
    if names is None:
        return []
    if len(names) != len(answer.names):
        return ["the driver gives %d columns %s, SQLite %d %s" % (len(answer.names), answer.names, len(names), names)]
    # A plain name (a column or an alias) must come back; an expression's
    # name is the engine's own choice.
    wrong = [(s, d) for s, d in zip(names, answer.names) if _IDENTIFIER.match(s) and s.lower() != d.lower()]
    if wrong:
        return ["the driver names the columns %s where SQLite has %s" % (answer.names, names)]
    return []


def _apply(statements, connection, sqlite):
    """Each statement through the driver, then in SQLite; the first failure as text, else None."""
    import pyodbc
    for sql in statements:
        cursor = connection.cursor()
        try:
            cursor.execute(sql)
        except pyodbc.Error as error:
            return "the driver fails %s: %s" % (sql, error)
        finally:
            cursor.close()
        try:
            sqlite.execute(sql)
            sqlite.commit()
        except sqlite3.Error as error:
            return "SQLite fails %s: %s" % (sql, error)
    return None


def _log_lines(entry, expected, connection_string):
    """The query once more on a connection that writes the DEBUG log; what
    the log lacks of (or, for "!TEXT", holds of) the texts expected."""
    import pyodbc
    folder = tempfile.mkdtemp(prefix="docodbc-diff-log.")
    try:
        connection = pyodbc.connect("%s;LogLevel=DEBUG;LogPath=%s" % (connection_string, folder), autocommit=True)
        try:
            answer = ask_driver(connection, entry)
        finally:
            connection.close()
        if answer.state is not None:
            return ["with the DEBUG log the driver fails: %s" % answer.message]
        log = ""
        for path in sorted(Path(folder).rglob("*")):
            if path.is_file():
                log += path.read_text(encoding="utf-8", errors="replace")
        log = log.replace(" ", "")
        lines = []
        for text in expected:
            wanted = text.replace(" ", "")
            if wanted.startswith("!") and wanted[1:] in log:
                lines.append("the DEBUG log shows %s" % text[1:])
            elif not wanted.startswith("!") and wanted not in log:
                at = log.find("aggregate(")
                lines.append("the DEBUG log does not show %s%s" % (
                    text, "" if at < 0 else "; it has " + " ".join(log[at:at + 300].split())))
        return lines
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def run_entry(entry, connection, sqlite, log_check=None):
    """log_check: (server kind, connection string) where the pass-down is on
    and the entry's @sent texts are checked."""
    failure = _apply(entry.writes, connection, sqlite)
    try:
        result = Result(entry, False, [failure]) if failure else _run_entry(entry, connection, sqlite)
        expected = entry.sent_on(log_check[0]) if log_check else []
        if expected and not failure:
            lines = _log_lines(entry, expected, log_check[1])
            if lines:
                result = Result(entry, False, result.lines + lines)
    finally:
        undone = _apply(entry.undos, connection, sqlite)
    if undone:
        result = Result(entry, False, result.lines + [undone])
    if entry.pending is None:
        return result
    if result.ok:
        return Result(entry, False, ["it passes now: drop its @pending (%s)" % entry.pending])
    return Result(entry, True, result.lines, pending=True)


def _run_entry(entry, connection, sqlite):
    answer = ask_driver(connection, entry)
    failed = answer.state is not None
    if failed and diagnostics.is_internal(answer.message):
        return Result(entry, False, ["an internal error reached the application: %s: %s" % (answer.state,
                                                                                            answer.message)])
    if entry.error:
        if failed and answer.state == entry.error:
            return Result(entry, True)
        got = "error %s: %s" % (answer.state, answer.message) if failed else "%d rows" % len(answer.rows)
        return Result(entry, False, ["expected the error %s, the driver gives %s" % (entry.error, got)])
    if failed:
        return Result(entry, False, ["the driver fails: %s%s" % (answer.state + ": " if answer.state else "",
                                                                 answer.message)])
    if entry.rows is not None:
        names, rows, label = None, entry.rows, "expected"
    else:
        try:
            names, rows = reference.run(sqlite, entry.sqlite or entry.sql, entry.params)
        except sqlite3.Error as error:
            return Result(entry, False, ["SQLite cannot run it (%s): make it a @departure with its reason" % error])
        label = "SQLite"
    lines = _column_lines(entry, answer, names)
    outcome = compare(rows, answer.rows, ordered=entry.ordered, order_keys=entry.order_keys, kinds=answer.kinds,
                      expected_label=label)
    lines.extend(outcome.lines)
    return Result(entry, not lines, lines)


def _report(result, out):
    entry = result.entry
    print("FAIL %s (%s:%d)" % (entry.name, _shown_path(entry.path), entry.line), file=out)
    for line in entry.sql.splitlines():
        print("    " + line, file=out)
    if entry.params:
        print("    params: %r" % (entry.params,), file=out)
    if entry.sqlite:
        print("    SQLite runs: %s" % " ".join(entry.sqlite.split()), file=out)
    for line in result.lines:
        print("  " + line, file=out)


def run_corpus(entries, connection, sqlite, verbose=False, out=sys.stdout, log_check=None):
    results = []
    for entry in entries:
        result = run_entry(entry, connection, sqlite, log_check)
        results.append(result)
        if not result.ok:
            _report(result, out)
        elif verbose and result.pending:
            print("pend %s: %s; %s" % (entry.name, entry.pending, result.lines[0] if result.lines else ""),
                  file=out)
        elif verbose:
            print("ok   %s" % entry.name, file=out)
        out.flush()
    return results


def summary(results):
    pending = sum(1 for r in results if r.pending)
    passed = sum(1 for r in results if r.ok) - pending
    departures = sum(1 for r in results if r.entry.departure)
    errors = sum(1 for r in results if r.entry.error)
    return "differential: %d queries, %d passed, %d failed, %d pending (%d departures, %d expected errors)" % (
        len(results), passed, len(results) - passed - pending, pending, departures, errors)


def _select(entries, patterns):
    if not patterns:
        return entries
    expressions = [re.compile(p) for p in patterns]
    return [e for e in entries if any(x.search(e.name) for x in expressions)]


def _session(args, entries, driver):
    with Session(driver, docgen=args.docgen, uri=args.uri, database=args.db, scale=args.scale, seed=args.seed,
                 sqlite_path=args.sqlite, keep=args.keep,
                 passdown=not args.no_passdown, join_algorithm=args.join_algorithm,
                 aggregation_algorithm=args.aggregation_algorithm, memory_limit=args.memory_limit,
                 server_kind=args.server) as session:
        failures, load_summary = session.check()
        for line in failures:
            print("LOAD " + line)
        print("load: %s, %s" % (load_summary, "%d failed" % len(failures) if failures else "all agree"))
        if failures:
            return 1
        if args.load_only:
            return 0
        if args.sqlite_only:
            return _sqlite_only(entries, session.sqlite)
        if args.no_passdown:
            for entry in entries:
                entry.pending = entry.pending or entry.pending_no_passdown
        log_check = None if args.no_passdown else (session.server_kind, session.connection_string())
        results = run_corpus(entries, session.connection, session.sqlite, args.verbose, log_check=log_check)
        print(summary(results))
        return 0 if all(r.ok for r in results) else 1


def _sqlite_only(entries, sqlite):
    bad = 0
    for entry in entries:
        if entry.error or entry.rows is not None:
            continue
        try:
            _, rows = reference.run(sqlite, entry.sqlite or entry.sql, entry.params)
            print("%-40s %d rows" % (entry.name, len(rows)))
        except sqlite3.Error as error:
            bad += 1
            print("%-40s SQLite cannot run it: %s" % (entry.name, error))
    return 1 if bad else 0


def main(argv=None):
    args = _parse_args(argv)
    try:
        entries = _select(corpus.load(corpus_files(args.corpus)), args.select)
    except (corpus.CorpusError, SetupError, OSError) as error:
        print("run.py: %s" % error, file=sys.stderr)
        return 2
    if args.list or args.departures:
        for entry in entries:
            if args.list:
                print("%-40s %s%s" % (entry.name, _shown_path(entry.where),
                                      "  (pending: %s)" % entry.pending if entry.pending else ""))
            elif entry.departure:
                print("%s (%s): %s" % (entry.name, _shown_path(entry.where), entry.departure))
        return 0
    if not entries and not args.load_only:
        print("run.py: no query selected", file=sys.stderr)
        return 2
    try:
        driver = find_driver(args.driver)
        reexec_if_needed(driver)
        return _session(args, entries, driver)
    except SetupError as error:
        print("run.py: %s" % error, file=sys.stderr)
        return 2
