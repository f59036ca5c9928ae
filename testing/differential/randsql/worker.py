"""The driver side of a run in a process of its own: a crash or a hang of
the driver ends the worker, not the run. Requests and answers travel over
a multiprocessing pipe. A request with a piece seed also reads the result's
text and binary columns in pieces (pieces.py), over a connection of its own."""

import multiprocessing
import traceback

from .pieces import Reader


def _serve(connection_string, pipe):
    import pyodbc
    connection = pyodbc.connect(connection_string, autocommit=True)
    reader = None
    while True:
        request = pipe.recv()
        if request is None:
            break
        sql, params, piece_seed = request
        cursor = connection.cursor()
        try:
            cursor.execute(sql, *params)
            if cursor.description is None:
                answer = ("error", "", "the query gave no result set")
            else:
                rows = [tuple(row) for row in cursor.fetchall()]
                # The warnings of the execution and the fetch, as texts.
                messages = [str(m[1]) if isinstance(m, tuple) and len(m) > 1 else str(m)
                            for m in getattr(cursor, "messages", None) or []]
                answer = ("rows", [d[0] for d in cursor.description], [d[1] for d in cursor.description], rows,
                          messages, None)
                if piece_seed is not None:
                    reader = reader or Reader(connection_string)
                    failure = reader.check(sql, params, piece_seed, rows)
                    answer = answer[:5] + (failure and (failure.signature, failure.lines),)
        except pyodbc.Error as error:
            state = error.args[0] if error.args else "?"
            message = error.args[1] if len(error.args) > 1 else str(error)
            answer = ("error", state, message)
        except Exception as error:  # a value pyodbc could not take
            answer = ("error", "", "%s: %s" % (type(error).__name__, error))
        finally:
            try:
                cursor.close()
            except Exception:
                pass
        try:
            pipe.send(answer)
        except Exception:
            pipe.send(("error", "", "the answer could not be sent: " + traceback.format_exc(limit=1)))
    if reader is not None:
        reader.close()
    connection.close()


class DriverWorker:
    """Runs queries in a child process; start() again after a crash."""

    def __init__(self, connection_string, timeout):
        self._connection_string = connection_string
        self._timeout = timeout
        self._process = None
        self._pipe = None

    def start(self):
        context = multiprocessing.get_context("spawn")
        self._pipe, child = context.Pipe()
        self._process = context.Process(target=_serve, args=(self._connection_string, child), daemon=True)
        self._process.start()
        child.close()

    def stop(self):
        if self._process is None:
            return
        try:
            self._pipe.send(None)
            self._process.join(10)
        except (OSError, EOFError, BrokenPipeError):
            pass
        if self._process.is_alive():
            self._process.kill()
            self._process.join()
        self._process = None

    def ask(self, sql, params, piece_seed=None):
        """("rows", names, kinds, rows, warning texts, the piece read's
        (signature, lines) or None), ("error", sqlstate, message), ("crash",
        exit code) or ("timeout", seconds)."""
        if self._process is None:
            self.start()
        try:
            self._pipe.send((sql, list(params), piece_seed))
            if self._pipe.poll(self._timeout):
                return self._pipe.recv()
            outcome = ("timeout", self._timeout)
        except (EOFError, OSError, BrokenPipeError):
            outcome = None
        self._process.join(0.5)
        if outcome is None or not self._process.is_alive():
            self._process.join(5)
            outcome = outcome or ("crash", self._process.exitcode)
        self._process.kill()
        self._process.join()
        self._process = None
        return outcome
