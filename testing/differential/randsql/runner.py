"""A run: load a generated data set, generate queries from seeds, run each
through the driver (in a worker process) and through SQLite, compare, and
shrink every failure to a minimal reproduction written as a corpus entry."""

import argparse
import os
import re
import sqlite3
import sys
import time
from pathlib import Path

from diffharness import corpus, diagnostics
from diffharness.compare import compare
from diffharness.environment import SetupError, find_driver, reexec_if_needed
from diffharness.session import Session

from . import schema
from .generator import Generator, is_ordered, value_type
from .pieces import reads_in_pieces
from .tree import candidates
from .worker import DriverWorker

USAGE = """Random queries over a small generated schema, each run through the driver
(pyodbc over unixODBC, in a worker process) and through SQLite over the same
documents; rows must agree as in run.py. Every failure (rows that differ, a
driver error, a crash or a hang of the driver) is shrunk to a minimal query
that still fails the same way and written as a corpus entry.

With --queries N the run makes N queries (the test's mode); with --minutes M
it runs for M minutes, taking a new data set every --rotate queries.
Seeds make every run repeatable: data set D and query Q of a failure are in
its file, and --replay runs such files again."""

JOIN_ALGORITHMS = ["hash", "hash-spill", "block", "block-spill", "hilbert", "hilbert-spill", "loop"]
AGGREGATION_ALGORITHMS = ["hash", "hash-spill", "stream"]
# Taken in turn by the data sets of a timed run over both paths.
_ROTATION = [(None, None), ("block-spill", "stream"), ("hash-spill", "hash-spill"), ("loop", None),
             ("hilbert-spill", "stream"), ("block", "hash")]

# The line a run ends with for the timed run that started it: the counts.
_COUNTS = "randsql-counts:"

# The comment that gives the text SQLite runs in a failure file.
_SQLITE_LINE = "-- SQLite runs: "
# The comment that gives the seed of a failure's piece read.
_PIECES_LINE = "-- pieces: "

# SQLite steps a query may take before it counts as too big to compare.
SQLITE_STEPS = 20000000


def _parse_args(argv):
    parser = argparse.ArgumentParser(prog="randsql.py", description=USAGE,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--queries", type=int, default=300, help="queries to run (default: 300)")
    parser.add_argument("--minutes", type=float, help="run for this long instead of a number of queries")
    parser.add_argument("--seed", type=int, default=1, help="the first data seed and the query seeds' base (default: 1)")
    parser.add_argument("--rotate", type=int, default=400,
                        help="queries per data set in a timed run (default: 400)")
    parser.add_argument("--rows", type=int, default=10, help="documents per collection, about (default: 10)")
    parser.add_argument("--out", help="where failures are written (default: randsql-failures beside the driver's build)")
    parser.add_argument("--driver", help="the driver (default: DOCODBC_DRIVER, else build*/lib/libdocodbc_tv64.so)")
    parser.add_argument("--uri", help="a java test server (default: DOCODBC_TEST_URI_JAVA, else one is started)")
    parser.add_argument("--no-passdown", action="store_true", help="the engine computes everything")
    parser.add_argument("--both-paths", action="store_true",
                        help="every other data set with the pass-down off, and the engine's join and grouping "
                             "algorithms taken in turn (a timed run)")
    parser.add_argument("--join-algorithm", choices=JOIN_ALGORITHMS, help="the engine's join algorithm")
    parser.add_argument("--aggregation-algorithm", choices=AGGREGATION_ALGORITHMS,
                        help="the engine's path for every GROUP BY")
    parser.add_argument("--timeout", type=float, default=60.0, help="seconds a driver query may take (default: 60)")
    parser.add_argument("--shrink-seconds", type=float, default=120.0,
                        help="time spent shrinking one failure (default: 120)")
    parser.add_argument("--replay", nargs="+", metavar="FILE", help="run the failure files given (or a folder's *.sql) instead")
    parser.add_argument("--stop-at", type=float, help=argparse.SUPPRESS)
    parser.add_argument("--print", dest="print_only", type=int, metavar="N",
                        help="print N generated queries of the seed and exit (no server needed)")
    parser.add_argument("-v", "--verbose", action="store_true", help="name every query")
    return parser.parse_args(argv)


def query_seed(data_seed, index):
    return data_seed * 1000003 + index


class Outcome:
    """The verdict on one query: ok, invalid (SQLite refuses it: a
    generator's fault, counted), or a failure with its signature."""

    def __init__(self, verdict, signature=None, lines=()):
        self.verdict, self.signature, self.lines = verdict, signature, list(lines)


def _sqlite_rows(sqlite, sql, params):
    steps = [0]

    def progress():
        steps[0] += 1
        return 1 if steps[0] * 1000 > SQLITE_STEPS else 0

    sqlite.set_progress_handler(progress, 1000)
    try:
        cursor = sqlite.execute(sql, tuple(params))
        return [tuple(row) for row in cursor.fetchall()]
    finally:
        sqlite.set_progress_handler(None, 1000)


def judge(root, sqlite, worker, pieces=None):
    sql, params = root.render()
    return judge_text(sql, root.render(sqlite=True)[0], params, is_ordered(root), sqlite, worker, pieces)


def piece_seed(sql, seed):
    """The seed of the query's piece read, None for a query read whole."""
    return seed if reads_in_pieces(sql) else None


def _internal(answer):
    """The failure of a driver answer whose diagnostics tell of a fault
    inside the driver, an error or a warning; None otherwise."""
    if answer[0] == "error" and diagnostics.is_internal(answer[2]):
        return Outcome("failure", ("internal", answer[1], str(diagnostics.native_of(answer[2]) or "")),
                       ["an internal error reached the application: %s: %s" % (answer[1], answer[2])])
    if answer[0] == "rows":
        for message in answer[4]:
            if diagnostics.is_internal(message):
                return Outcome("failure", ("internal", "warning", str(diagnostics.native_of(message) or "")),
                               ["an internal error reached the application as a warning: %s" % message])
        if answer[5] is not None and answer[5][0][0] == "internal":
            return Outcome("failure", *answer[5])
    return None


def _pieces(answer):
    """The failure of the answer's piece read; None otherwise."""
    if answer[0] == "rows" and answer[5] is not None:
        return Outcome("failure", *answer[5])
    return None


def _hexadecimal(rows):
    """A binary value as the text of its bytes, SQLite's form of it."""
    return [tuple(value.hex().upper() if isinstance(value, (bytes, bytearray)) else value for value in row)
            for row in rows]


def judge_text(sql, sqlite_sql, params, ordered, sqlite, worker, pieces=None):
    try:
        expected = _sqlite_rows(sqlite, sqlite_sql, params)
    except sqlite3.Error as error:
        # Not compared, but the driver's answer may still tell of an internal fault.
        answer = worker.ask(sql, params, pieces)
        return _internal(answer) or _pieces(answer) or Outcome("invalid", lines=["SQLite: %s" % error])
    answer = worker.ask(sql, params, pieces)
    internal = _internal(answer)
    if internal is not None:
        return internal
    if answer[0] == "rows":
        _, names, kinds, rows = answer[:4]
        kinds = [str if kind in (bytes, bytearray) else kind for kind in kinds]
        result = compare(expected, _hexadecimal(rows), ordered=ordered, kinds=kinds)
        if not result.ok:
            return Outcome("failure", ("rows",), result.lines)
        return _pieces(answer) or Outcome("ok")
    if answer[0] == "error":
        state, message = answer[1], answer[2]
        # The engine's own error number tells one refusal from another.
        native = re.findall(r"\((\d{4})\)", message)
        return Outcome("failure", ("error", state, native[0] if native else ""),
                       ["the driver fails: %s: %s" % (state, message),
                                                      "SQLite: %d rows" % len(expected)])
    if answer[0] == "crash":
        return Outcome("failure", ("crash",), ["the driver's process died (exit code %s)" % answer[1]])
    return Outcome("failure", ("timeout",), ["the driver did not answer in %s s" % answer[1]])


def shrink(root, still_fails, seconds):
    """The smallest tree found in the time given for which still_fails
    holds: each round tries the smaller trees of the current one, smallest
    first, and goes on from the first that still fails."""
    deadline = time.monotonic() + seconds
    best = root
    improved = True
    while improved and time.monotonic() < deadline:
        improved = False
        for candidate in sorted(candidates(best), key=lambda c: c.size()):
            if time.monotonic() >= deadline:
                break
            if candidate.size() >= best.size():
                continue
            if still_fails(candidate):
                best = candidate
                improved = True
                break
    return best


def same_failure(signature, sqlite, worker, pieces=None):
    def still_fails(candidate):
        outcome = judge(candidate, sqlite, worker, pieces)
        return outcome.verdict == "failure" and outcome.signature == signature
    return still_fails


def _paths(args, passdown):
    """How the engine ran, when not the default way."""
    parts = ([] if passdown else ["pass-down off"]) + \
        (["join %s" % args.join_algorithm] if args.join_algorithm else []) + \
        (["grouping %s" % args.aggregation_algorithm] if args.aggregation_algorithm else [])
    return " (%s)" % ", ".join(parts) if parts else ""


_ALGORITHM_OPTIONS = {}


def _write_failure(out_dir, data_seed, passdown, seed, root, small, outcome, pieces=None):
    out_dir.mkdir(parents=True, exist_ok=True)
    sql, params = small.render()
    original, original_params = root.render()
    name = "randsql_%d_%d" % (data_seed, seed)
    lines = ["-- data seed: %d" % data_seed,
             "-- pass-down: %s" % ("on" if passdown else "off"),
             "-- replay with: randsql.py --replay FILE%s%s" % (
                 "" if passdown else " --no-passdown",
                 "".join(" --%s %s" % (k, v) for k, v in _ALGORITHM_OPTIONS.items() if v)),
             "-- query seed: %d" % seed,
             "-- failure: %s" % " ".join(str(s) for s in outcome.signature)]
    lines += ["-- " + line for line in outcome.lines]
    lines += ["-- original: " + " ".join(original.split()) + (("  params: %r" % (original_params,)) if original_params else "")]
    sqlite_sql = small.render(sqlite=True)[0]
    if sqlite_sql != sql:
        lines.append(_SQLITE_LINE + sqlite_sql)
    if pieces is not None:
        lines.append(_PIECES_LINE + str(pieces))
    lines.append("-- @name: " + name)
    if params:
        lines.append("-- @params: %r" % (params,))
    if not is_ordered(small):
        lines.append("-- @unordered")
    lines.append(sql + ";")
    path = out_dir / (name + ".sql")
    path.write_text("\n".join(lines) + "\n")
    return path, sql, params


def _tables(session):
    tables = {}
    for table in session.tables:
        if not table.collection.startswith(schema.PREFIX):
            continue
        columns = [(c.name, value_type(c.sql_type)) for c in table.columns]
        tables[table.name] = [(n, t) for n, t in columns if t is not None]
    return tables


class DataSet:
    """One generated data set loaded: the session, SQLite and the worker."""

    def __init__(self, args, driver, data_seed, passdown=True):
        self.seed = data_seed
        self.passdown = passdown
        self.session = Session(driver, uri=args.uri, database="docodbc_randsql_%d_%d" % (os.getpid(), data_seed),
                               passdown=passdown, join_algorithm=args.join_algorithm,
                               aggregation_algorithm=args.aggregation_algorithm,
                               collections=schema.collections(data_seed, args.rows)).__enter__()
        try:
            failures, _ = self.session.check()
            if failures:
                raise SetupError("the generated data set %d does not load the same: %s" % (data_seed, failures[0]))
            self.tables = _tables(self.session)
            self.worker = DriverWorker(self.session.connection_string(), args.timeout)
            self.worker.start()
        except BaseException:
            self.session.__exit__(None, None, None)
            raise

    def close(self):
        self.worker.stop()
        self.session.__exit__(None, None, None)


def run(args, driver):
    """A run of --queries over one data set (--seed), until --stop-at."""
    _ALGORITHM_OPTIONS.update({"join-algorithm": args.join_algorithm,
                               "aggregation-algorithm": args.aggregation_algorithm})
    out_dir = Path(args.out) if args.out else Path(driver).resolve().parent.parent / "randsql-failures"
    counts = {"ok": 0, "invalid": 0, "failure": 0}
    seen = set()
    data_seed = args.seed
    total = 0
    started = time.monotonic()
    passdown = not args.no_passdown
    data = DataSet(args, driver, data_seed, passdown)
    try:
        for index in range(args.queries):
            if args.stop_at and time.time() >= args.stop_at:
                break
            seed = query_seed(data_seed, index)
            root = Generator(seed, data.tables).query()
            pieces = piece_seed(root.render()[0], seed)
            outcome = judge(root, data.session.sqlite, data.worker, pieces)
            counts[outcome.verdict] += 1
            total += 1
            if args.verbose:
                print("%-7s %d %s" % (outcome.verdict, seed, " ".join(root.render()[0].split())[:150]))
            if outcome.verdict != "failure":
                continue
            small = shrink(root, same_failure(outcome.signature, data.session.sqlite, data.worker, pieces),
                           args.shrink_seconds)
            final = judge(small, data.session.sqlite, data.worker, pieces)
            shown = final if final.verdict == "failure" else outcome
            path, small_sql, small_params = _write_failure(out_dir, data_seed, passdown, seed, root, small, shown,
                                                           pieces)
            key = (outcome.signature, small_sql)
            print("FAIL data %d query %d%s: %s" % (data_seed, seed, _paths(args, passdown),
                                                   " ".join(str(s) for s in outcome.signature)))
            print("    " + small_sql + ("  params: %r" % (small_params,) if small_params else ""))
            for line in shown.lines[:8]:
                print("  " + line)
            print("  written to %s%s" % (path, " (seen before)" if key in seen else ""))
            seen.add(key)
            sys.stdout.flush()
    finally:
        data.close()
    minutes = (time.monotonic() - started) / 60
    print("randsql: %d queries in %.1f min over data set %d%s: %d agree, %d failed (%d distinct), %d refused by "
          "SQLite" % (total, minutes, data_seed, _paths(args, passdown), counts["ok"],
                      counts["failure"], len(seen), counts["invalid"]))
    print("%s %d %d %d %d %d" % (_COUNTS, total, counts["ok"], counts["invalid"], counts["failure"], len(seen)))
    sys.stdout.flush()
    # A generator that mostly writes what SQLite refuses tests little.
    if total and counts["invalid"] * 5 > total:
        print("randsql: more than a fifth of the queries are refused by SQLite: the generator needs mending")
        return 1
    return 0 if counts["failure"] == 0 else 1


def run_timed(args, argv):
    """Data set after data set, each in a process of its own (the driver
    manager keeps the first data source it read), until the time is up."""
    import subprocess
    stop_at = time.time() + args.minutes * 60
    started = time.monotonic()
    totals = [0, 0, 0, 0, 0]
    data_seed = args.seed
    sets = 0
    status = 0
    passed_on = [a for a in argv if a not in ("--both-paths",)]
    # Drop the options the children get anew.
    cleaned, skip = [], False
    for item in passed_on:
        if skip:
            skip = False
            continue
        if item in ("--minutes", "--seed", "--queries"):
            skip = True
            continue
        cleaned.append(item)
    while time.time() < stop_at:
        command = [sys.executable, "-B", os.path.abspath(sys.argv[0])] + cleaned + [
            "--seed", str(data_seed), "--queries", str(args.rotate), "--stop-at", str(stop_at)]
        if args.both_paths:
            if sets % 2 == 1 and "--no-passdown" not in command:
                command.append("--no-passdown")
            join, aggregation = _ROTATION[(sets // 2) % len(_ROTATION)]
            if join and not args.join_algorithm:
                command += ["--join-algorithm", join]
            if aggregation and not args.aggregation_algorithm:
                command += ["--aggregation-algorithm", aggregation]
        child = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
        for line in child.stdout:
            if line.startswith(_COUNTS):
                for i, value in enumerate(line.split()[1:]):
                    totals[i] += int(value)
                continue
            sys.stdout.write(line)
            sys.stdout.flush()
        code = child.wait()
        if code not in (0, 1):
            print("randsql: the run over data set %d ended with status %d" % (data_seed, code))
            status = 2
        sets += 1
        data_seed += 1
    minutes = (time.monotonic() - started) / 60
    print("randsql: %d queries in %.1f min over %d data sets: %d agree, %d failed (%d distinct), %d refused by "
          "SQLite" % (totals[0], minutes, sets, totals[1], totals[3], totals[4], totals[2]))
    if status:
        return status
    return 0 if totals[3] == 0 else 1


def replay(args, driver):
    bad = 0
    paths = []
    for given in args.replay:
        paths += sorted(Path(given).glob("*.sql")) if Path(given).is_dir() else [Path(given)]
    if len(paths) > 1:
        # A process for each file: the driver manager keeps the first data source it read.
        import subprocess
        command = [sys.executable, "-B", os.path.abspath(sys.argv[0]), "--driver", driver] + \
            (["--uri", args.uri] if args.uri else []) + (["--no-passdown"] if args.no_passdown else []) + \
            ["--%s=%s" % (option, getattr(args, option.replace("-", "_")))
             for option in ("join-algorithm", "aggregation-algorithm") if getattr(args, option.replace("-", "_"))] + \
            ["--rows", str(args.rows), "--timeout", str(args.timeout), "--replay"]
        codes = [subprocess.call(command + [str(path)]) for path in paths]
        return max(codes)
    for path in paths:
        text = path.read_text()
        data_seed = None
        sqlite_sql = None
        pieces = None
        passdown = not args.no_passdown
        # The algorithms the failure was found under, unless the command line names others.
        algorithms = argparse.Namespace(**vars(args))
        for line in text.splitlines():
            if line.startswith("-- data seed:"):
                data_seed = int(line.split(":", 1)[1])
            elif line.startswith("-- pass-down: off"):
                passdown = False
            elif line.startswith("-- replay with:"):
                words = line.split()
                for option in ("join-algorithm", "aggregation-algorithm"):
                    attribute = option.replace("-", "_")
                    if "--" + option in words[:-1] and not getattr(args, attribute):
                        setattr(algorithms, attribute, words[words.index("--" + option) + 1])
            elif line.startswith(_SQLITE_LINE):
                sqlite_sql = line[len(_SQLITE_LINE):]
            elif line.startswith(_PIECES_LINE):
                pieces = int(line[len(_PIECES_LINE):])
        if data_seed is None:
            raise SetupError("%s names no data seed" % path)
        data = DataSet(algorithms, driver, data_seed, passdown)
        try:
            for entry in corpus.load([path]):
                # A listed departure gives SQLite a query it answers the standard's way.
                outcome = judge_text(entry.sql, entry.sqlite or sqlite_sql or entry.sql, entry.params, entry.ordered,
                                     data.session.sqlite, data.worker, pieces)
                print("%s %s" % ("ok  " if outcome.verdict == "ok" else outcome.verdict.upper(), entry.name))
                for line in outcome.lines:
                    print("  " + line)
                bad += outcome.verdict != "ok"
        finally:
            data.close()
    return 1 if bad else 0


def print_queries(args):
    tables = {"rq_p": [("_id", "int"), ("k", "int"), ("n", "int"), ("d", "num"), ("s", "text")],
              "rq_q": [("_id", "int"), ("k", "int"), ("n", "int"), ("d", "num"), ("s", "text")],
              "rq_r_nums": [("_id", "int"), ("rq_r_nums_dim1_idx", "int"), ("nums", "int")]}
    for index in range(args.print_only):
        sql, params = Generator(query_seed(args.seed, index), tables).query().render()
        print(sql + ";" + ("  -- params: %r" % (params,) if params else ""))
    return 0


def main(argv=None):
    args = _parse_args(argv)
    if args.print_only is not None:
        return print_queries(args)
    try:
        driver = find_driver(args.driver)
        reexec_if_needed(driver)
        if args.replay:
            return replay(args, driver)
        if args.minutes:
            return run_timed(args, sys.argv[1:] if argv is None else argv)
        return run(args, driver)
    except (SetupError, corpus.CorpusError) as error:
        print("randsql.py: %s" % error, file=sys.stderr)
        return 2
