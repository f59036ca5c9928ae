"""Text and binary result columns read with SQLGetData in small pieces (1 to
7 characters or bytes, as SQL_C_CHAR, SQL_C_WCHAR or SQL_C_BINARY), over
unixODBC's libodbc.so.2 through ctypes: pyodbc reads every value whole and
cannot choose a piece size. The pieces of each value are joined and must
equal the value pyodbc read; each value's calls must end (SQL_SUCCESS, then
SQL_NO_DATA) within a bounded number of calls."""

import ctypes
import random
import re

from diffharness import diagnostics

SQL_SUCCESS, SQL_SUCCESS_WITH_INFO, SQL_NO_DATA, SQL_ERROR = 0, 1, 100, -1
SQL_NULL_DATA, SQL_NO_TOTAL = -1, -4
C_CHAR, C_WCHAR, C_BINARY = 1, -8, -2
C_NAMES = {C_CHAR: "SQL_C_CHAR", C_WCHAR: "SQL_C_WCHAR", C_BINARY: "SQL_C_BINARY"}
_RETURNS = {SQL_SUCCESS: "SQL_SUCCESS", SQL_SUCCESS_WITH_INFO: "SQL_SUCCESS_WITH_INFO", SQL_NO_DATA: "SQL_NO_DATA",
            SQL_ERROR: "SQL_ERROR", -2: "SQL_INVALID_HANDLE", 2: "SQL_STILL_EXECUTING", 99: "SQL_NEED_DATA"}
TEXT_TYPES = {1, 12, -1, -8, -9, -10}
BINARY_TYPES = {-2, -3, -4}
_HANDLE_ENV, _HANDLE_DBC, _HANDLE_STMT = 1, 2, 3
# The calls one value may take: its text is far shorter than this many pieces.
MAX_CALLS = 400

# A sized cast in a query: its text and binary columns are read in pieces.
_SIZED_CAST = re.compile(r" AS (VAR)?(CHAR|BINARY)\(\d+\)\)")

_SQLLEN = ctypes.c_ssize_t
_HANDLE = ctypes.c_void_p
_SIGNATURES = {
    "SQLAllocHandle": [ctypes.c_short, _HANDLE, ctypes.POINTER(_HANDLE)],
    "SQLFreeHandle": [ctypes.c_short, _HANDLE],
    "SQLSetEnvAttr": [_HANDLE, ctypes.c_int, ctypes.c_void_p, ctypes.c_int],
    "SQLDriverConnect": [_HANDLE, ctypes.c_void_p, ctypes.c_char_p, ctypes.c_short, ctypes.c_char_p, ctypes.c_short,
                         ctypes.POINTER(ctypes.c_short), ctypes.c_ushort],
    "SQLDisconnect": [_HANDLE],
    "SQLBindParameter": [_HANDLE, ctypes.c_ushort, ctypes.c_short, ctypes.c_short, ctypes.c_short, ctypes.c_size_t,
                         ctypes.c_short, ctypes.c_void_p, _SQLLEN, ctypes.POINTER(_SQLLEN)],
    "SQLExecDirect": [_HANDLE, ctypes.c_char_p, ctypes.c_int],
    "SQLNumResultCols": [_HANDLE, ctypes.POINTER(ctypes.c_short)],
    "SQLDescribeCol": [_HANDLE, ctypes.c_ushort, ctypes.c_char_p, ctypes.c_short, ctypes.POINTER(ctypes.c_short),
                       ctypes.POINTER(ctypes.c_short), ctypes.POINTER(ctypes.c_size_t),
                       ctypes.POINTER(ctypes.c_short), ctypes.POINTER(ctypes.c_short)],
    "SQLFetch": [_HANDLE],
    "SQLGetData": [_HANDLE, ctypes.c_ushort, ctypes.c_short, ctypes.c_void_p, _SQLLEN, ctypes.POINTER(_SQLLEN)],
    "SQLGetDiagRec": [ctypes.c_short, _HANDLE, ctypes.c_short, ctypes.c_char_p, ctypes.POINTER(ctypes.c_int),
                      ctypes.c_char_p, ctypes.c_short, ctypes.POINTER(ctypes.c_short)],
}


class Failure(Exception):
    """A piece read that went wrong: its signature (as the runner's) and lines."""

    def __init__(self, signature, lines):
        super().__init__(lines[0])
        self.signature, self.lines = signature, list(lines)


def _library():
    lib = ctypes.CDLL("libodbc.so.2")
    for name, arguments in _SIGNATURES.items():
        function = getattr(lib, name)
        function.argtypes, function.restype = arguments, ctypes.c_short
    return lib


def reads_in_pieces(sql):
    return _SIZED_CAST.search(sql) is not None


def plan(seed, column, sql_type):
    """The C type and piece size (characters or bytes) of a column. A binary
    value read as text takes two characters or more: each byte is a pair of
    hexadecimal digits, never split, and one character holds none."""
    rng = random.Random(seed * 131 + column)
    c_type, piece = rng.choice([C_CHAR, C_WCHAR, C_BINARY]), rng.randint(1, 7)
    if c_type != C_BINARY and sql_type in BINARY_TYPES:
        piece = max(piece, 2)
    return c_type, piece


def as_read(value, c_type, sql_type):
    """What a whole read of pyodbc's value gives in c_type: a binary value's
    text is its hexadecimal digits, a text's SQL_C_WCHAR is UTF-16, its
    SQL_C_CHAR and its SQL_C_BINARY copy UTF-8 (the data encoding of the
    driver's narrow and wide text alike)."""
    if value is None:
        return None
    if sql_type in BINARY_TYPES:
        value = bytes(value)
        if c_type == C_BINARY:
            return value
        value = value.hex().upper()
    return value.encode("utf-16-le" if c_type == C_WCHAR else "utf-8")


def _written(data, c_type, unit):
    """What a truncated piece holds: a binary buffer whole, text up to its
    terminator (a driver may fill fewer characters than fit, as whole bytes
    of a binary value's hexadecimal digits)."""
    if c_type == C_BINARY:
        return data
    for end in range(0, len(data), unit):
        if data[end:end + unit] == bytes(unit):
            return data[:end]
    return data


def _shown(value):
    return "NULL" if value is None else repr(value)


class Reader:
    """A connection of its own to the data source, for piece reads."""

    def __init__(self, connection_string):
        self._lib = _library()
        self._env, self._dbc = _HANDLE(), _HANDLE()
        self._check(self._lib.SQLAllocHandle(_HANDLE_ENV, None, ctypes.byref(self._env)), "SQLAllocHandle")
        self._lib.SQLSetEnvAttr(self._env, 200, ctypes.c_void_p(3), 0)  # SQL_ATTR_ODBC_VERSION: 3
        self._check(self._lib.SQLAllocHandle(_HANDLE_DBC, self._env, ctypes.byref(self._dbc)), "SQLAllocHandle")
        text = connection_string.encode()
        rc = self._lib.SQLDriverConnect(self._dbc, None, text, len(text), None, 0, None, 0)
        if rc not in (SQL_SUCCESS, SQL_SUCCESS_WITH_INFO):
            raise RuntimeError("the piece reader cannot connect: %s" % self._records(_HANDLE_DBC, self._dbc))

    def close(self):
        self._lib.SQLDisconnect(self._dbc)
        self._lib.SQLFreeHandle(_HANDLE_DBC, self._dbc)
        self._lib.SQLFreeHandle(_HANDLE_ENV, self._env)

    @staticmethod
    def _check(rc, what):
        if rc not in (SQL_SUCCESS, SQL_SUCCESS_WITH_INFO):
            raise RuntimeError("%s returned %d" % (what, rc))

    def _records(self, kind, handle):
        """(SQLSTATE, message) of each diagnostic record of the handle."""
        found = []
        state, native = ctypes.create_string_buffer(6), ctypes.c_int()
        message, length = ctypes.create_string_buffer(2048), ctypes.c_short()
        for number in range(1, 20):
            if self._lib.SQLGetDiagRec(kind, handle, number, state, ctypes.byref(native), message, len(message),
                                       ctypes.byref(length)) not in (SQL_SUCCESS, SQL_SUCCESS_WITH_INFO):
                break
            found.append((state.value.decode(errors="replace"), message.value.decode(errors="replace")))
        return found

    def _diagnosed(self, stmt, rc, call):
        """The records of a call that returned rc; an internal fault's text fails."""
        records = self._records(_HANDLE_STMT, stmt) if rc in (SQL_SUCCESS_WITH_INFO, SQL_ERROR) else []
        for state, message in records:
            if diagnostics.is_internal(message):
                raise Failure(("internal", "pieces", str(diagnostics.native_of(message) or "")),
                              ["an internal error reached the application from %s: %s: %s" % (call, state, message)])
        if rc == SQL_ERROR:
            state, message = records[0] if records else ("?", "no diagnostic record")
            raise Failure(("pieces", "error", state), ["%s failed: %s: %s" % (call, state, message)])
        return records

    def _value(self, stmt, column, c_type, piece):
        """The joined pieces of a column of the current row (None for NULL)."""
        unit = 2 if c_type == C_WCHAR else 1
        room = piece * unit
        size = room + (0 if c_type == C_BINARY else unit)  # and the terminator
        buffer, indicator = ctypes.create_string_buffer(size), _SQLLEN()
        where = "column %d as %s in pieces of %d" % (column, C_NAMES[c_type], piece)
        joined, value, done = b"", None, False
        for call in range(1, MAX_CALLS + 1):
            rc = self._lib.SQLGetData(stmt, column, c_type, buffer, size, ctypes.byref(indicator))
            records = self._diagnosed(stmt, rc, "SQLGetData of " + where)
            if rc == SQL_NO_DATA and done:
                return value
            if done or rc not in (SQL_SUCCESS, SQL_SUCCESS_WITH_INFO):
                raise Failure(("pieces", "sequence"),
                              ["SQLGetData of %s: call %d returned %s%s" % (
                                  where, call, _RETURNS.get(rc, str(rc)),
                                  " after the last piece" if done else " before the last piece"),
                               "joined so far: %r" % joined])
            if indicator.value == SQL_NULL_DATA:
                if call > 1:
                    raise Failure(("pieces", "sequence"), ["SQLGetData of %s: NULL at call %d" % (where, call)])
                done = True
                continue
            if rc == SQL_SUCCESS_WITH_INFO:
                if "01004" not in [state for state, _ in records]:
                    raise Failure(("pieces", "sequence"), ["SQLGetData of %s: SQL_SUCCESS_WITH_INFO without 01004 "
                                                           "at call %d: %s" % (where, call, records)])
                joined += _written(buffer.raw[:room], c_type, unit)
                continue
            if not 0 <= indicator.value <= room:
                raise Failure(("pieces", "sequence"), ["SQLGetData of %s: SQL_SUCCESS with the length %d at call "
                                                       "%d" % (where, indicator.value, call)])
            joined += buffer.raw[:indicator.value]
            value, done = joined, True
        raise Failure(("pieces", "endless"),
                      ["SQLGetData of %s did not end in %d calls (the last returned %s, length %d)" % (
                          where, MAX_CALLS, _RETURNS.get(rc, str(rc)), indicator.value),
                       "joined so far: %r" % joined[:60]])

    def rows(self, sql, params, seed):
        """(column numbers read, their plans, the rows of joined pieces)."""
        stmt = _HANDLE()
        self._check(self._lib.SQLAllocHandle(_HANDLE_STMT, self._dbc, ctypes.byref(stmt)), "SQLAllocHandle")
        try:
            # As pyodbc binds an int: INTEGER when it fits, else BIGINT.
            values = [ctypes.c_int64(value) for value in params]
            for number, value in enumerate(values, 1):
                small = -2 ** 31 <= value.value < 2 ** 31
                self._lib.SQLBindParameter(stmt, number, 1, -25, 4 if small else -5, 0, 0, ctypes.byref(value), 8,
                                           None)
            text = sql.encode()
            self._diagnosed(stmt, self._lib.SQLExecDirect(stmt, text, len(text)), "SQLExecDirect")
            count = ctypes.c_short()
            self._lib.SQLNumResultCols(stmt, ctypes.byref(count))
            columns = {}
            for column in range(1, count.value + 1):
                name, length, sql_type = ctypes.create_string_buffer(256), ctypes.c_short(), ctypes.c_short()
                size, digits, nullable = ctypes.c_size_t(), ctypes.c_short(), ctypes.c_short()
                self._lib.SQLDescribeCol(stmt, column, name, len(name), ctypes.byref(length), ctypes.byref(sql_type),
                                         ctypes.byref(size), ctypes.byref(digits), ctypes.byref(nullable))
                if sql_type.value in TEXT_TYPES or sql_type.value in BINARY_TYPES:
                    columns[column] = plan(seed, column, sql_type.value) + (sql_type.value,)
            rows = []
            while True:
                rc = self._lib.SQLFetch(stmt)
                if rc == SQL_NO_DATA:
                    break
                self._diagnosed(stmt, rc, "SQLFetch")
                rows.append(tuple(self._value(stmt, column, c_type, piece)
                                  for column, (c_type, piece, _) in columns.items()))
            return columns, rows
        finally:
            self._lib.SQLFreeHandle(_HANDLE_STMT, stmt)

    def check(self, sql, params, seed, whole_rows):
        """None, or the Failure of reading the query's result in pieces
        against the rows pyodbc read whole."""
        try:
            columns, rows = self.rows(sql, params, seed)
        except Failure as failure:
            return failure
        expected = [tuple(as_read(row[column - 1], c_type, sql_type)
                          for column, (c_type, _, sql_type) in columns.items()) for row in whole_rows]
        got, expected = sorted(rows, key=repr), sorted(expected, key=repr)
        if got == expected:
            return None
        lines = ["the values read in pieces differ from those read whole (%s)" % ", ".join(
            "column %d as %s in pieces of %d" % (column, C_NAMES[c_type], piece)
            for column, (c_type, piece, _) in columns.items())]
        if len(got) != len(expected):
            lines.append("%d rows in pieces, %d whole" % (len(got), len(expected)))
        for piecewise, whole in zip(got, expected):
            if piecewise != whole:
                lines.append("in pieces (%s), whole (%s)" % (", ".join(map(_shown, piecewise)),
                                                              ", ".join(map(_shown, whole))))
                break
        return Failure(("pieces", "value"), lines)
