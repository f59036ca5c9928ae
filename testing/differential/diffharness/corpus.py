"""The corpus: plain SQL files, one query per entry, each ended by a ";" at
the end of a line, with "-- @key: value" directives on the lines before it:

  @name: NAME            required, unique over all files
  @ordered / @unordered  compare in order or as multisets; by default a
                         query is ordered when it has a top-level ORDER BY
  @order-keys: 1, 3      ordered, but only these result columns (1-based)
                         must come in the same order: rows tied on them
                         may come either way
  @params: [1, 'x']      the values of the query's ? markers
  @columns: a, b         the result's column names, exactly
  @error: 42S02          the driver must refuse the query with this SQLSTATE
  @departure: REASON     SQLite's answer is not the standard's: the entry
                         gives the reason and either
  @sqlite: SQL           a query SQLite answers the standard's way, or
  @row: 1, 'x'           the expected rows, one directive per row, or
  @no-rows               an empty expected result
  @pending: REASON       the driver does not answer it right yet: the query
                         must fail (reported as pending), and once it passes
                         the run fails until the directive is dropped
  @pending-no-passdown: REASON
                         the same, only in a run with the pass-down off
                         (the engine does not compute it yet, the data
                         store does)
  @write: SQL            a statement that changes the data, run through the
                         driver and in SQLite before the query (repeatable,
                         in order); a failure on either side fails the entry
  @undo: SQL             a statement run on both sides after the query,
                         whatever its outcome, that puts the data back
                         (repeatable, in order)
  @sent: TEXT            with the pass-down on, the driver's DEBUG log of
                         the query holds TEXT (compared without blanks);
                         "!TEXT": it must not (repeatable)
  @sent-ferretdb: TEXT   the same on FerretDB, in place of @sent there

A directive's value continues on the next comment line when it ends with a
backslash. Other "--" lines are comments. Values are Python literals, and
Decimal('1.5'), datetime(2020, 1, 2, 3, 4, 5), date(...), time(...)."""

import ast
import datetime
import re
from dataclasses import dataclass, field
from decimal import Decimal
from typing import List, Optional

_NAME = re.compile(r"[A-Za-z0-9_.-]+\Z")
_SQLSTATE = re.compile(r"[0-9A-Z]{5}\Z")
# Every comment line that begins with "@" is a directive.
_DIRECTIVE = re.compile(r"--\s*@([A-Za-z-]*)\s*(:?)\s*(.*)\Z")
_FLAGS = {"ordered", "unordered", "no-rows"}
_VALUED = {"name", "order-keys", "params", "columns", "error", "departure", "sqlite", "row", "pending",
           "pending-no-passdown", "write", "undo", "sent", "sent-ferretdb"}
# The directives that may be given more than once, in order.
_REPEATED = {"row", "write", "undo", "sent", "sent-ferretdb"}


class CorpusError(Exception):
    def __init__(self, path, line, message):
        super().__init__("%s:%d: %s" % (path, line, message))


@dataclass
class Entry:
    name: str
    sql: str
    path: str
    line: int
    ordered: bool = False
    order_keys: Optional[List[int]] = None
    params: list = field(default_factory=list)
    columns: Optional[List[str]] = None
    error: Optional[str] = None
    departure: Optional[str] = None
    sqlite: Optional[str] = None
    rows: Optional[List[tuple]] = None
    pending: Optional[str] = None
    pending_no_passdown: Optional[str] = None
    writes: List[str] = field(default_factory=list)
    undos: List[str] = field(default_factory=list)
    sent: List[str] = field(default_factory=list)
    # None: the same as sent.
    sent_ferretdb: Optional[List[str]] = None

    def sent_on(self, server_kind):
        """What the DEBUG log must (or, with "!", must not) show on that server."""
        if server_kind == "ferretdb" and self.sent_ferretdb is not None:
            return self.sent_ferretdb
        return self.sent

    @property
    def where(self):
        return "%s:%d" % (self.path, self.line)


_CALLS = {
    "Decimal": Decimal, "datetime": datetime.datetime, "date": datetime.date, "time": datetime.time,
    "datetime.datetime": datetime.datetime, "datetime.date": datetime.date, "datetime.time": datetime.time,
}


def _dotted(node):
    if isinstance(node, ast.Name):
        return node.id
    if isinstance(node, ast.Attribute):
        inner = _dotted(node.value)
        return inner and inner + "." + node.attr
    return None


def _literal(node):
    if isinstance(node, ast.Constant):
        return node.value
    if isinstance(node, (ast.Tuple, ast.List)):
        values = [_literal(element) for element in node.elts]
        return tuple(values) if isinstance(node, ast.Tuple) else values
    if isinstance(node, ast.UnaryOp) and isinstance(node.op, (ast.USub, ast.UAdd)):
        operand = _literal(node.operand)
        if isinstance(operand, (int, float, Decimal)) and not isinstance(operand, bool):
            return -operand if isinstance(node.op, ast.USub) else operand
    if isinstance(node, ast.Call) and not node.keywords and _dotted(node.func) in _CALLS:
        return _CALLS[_dotted(node.func)](*[_literal(argument) for argument in node.args])
    raise ValueError("not a literal: %s" % ast.dump(node))


def literal(text):
    """The value of a Python literal, with Decimal, datetime, date and time calls."""
    return _literal(ast.parse(text.strip(), mode="eval").body)


def has_top_level_order_by(sql):
    """Whether ORDER BY appears outside parentheses, strings, quoted names and comments."""
    depth, i, words = 0, 0, []
    while i < len(sql):
        c = sql[i]
        if c in "'\"":
            end = i + 1
            while end < len(sql):
                if sql[end] == c:
                    if end + 1 < len(sql) and sql[end + 1] == c:
                        end += 2
                        continue
                    break
                end += 1
            i = end + 1
            words.append(None)
        elif sql.startswith("--", i):
            newline = sql.find("\n", i)
            i = len(sql) if newline < 0 else newline + 1
        elif sql.startswith("/*", i):
            close = sql.find("*/", i + 2)
            i = len(sql) if close < 0 else close + 2
        elif c == "(":
            depth += 1
            i += 1
            words.append(None)
        elif c == ")":
            depth -= 1
            i += 1
            words.append(None)
        elif c.isalpha() or c == "_":
            end = i
            while end < len(sql) and (sql[end].isalnum() or sql[end] == "_"):
                end += 1
            word = sql[i:end].upper()
            if word == "BY" and depth == 0 and words and words[-1] == "ORDER":
                return True
            words.append(word if depth == 0 else None)
            i = end
        else:
            if not c.isspace():
                words.append(None)
            i += 1
    return False


def _ends_statement(line, in_string):
    """(whether the line ends the statement, whether a string is open after it)."""
    quote = in_string
    last = None
    for c in line:
        if quote:
            if c == quote:
                quote = None
        elif c in "'\"":
            quote = c
        if not c.isspace():
            last = c
    return (quote is None and last == ";"), quote


def _value(path, line, key, text):
    if key == "name":
        if not _NAME.match(text):
            raise CorpusError(path, line, "bad name %r" % text)
        return text
    if key == "order-keys":
        try:
            keys = [int(part) for part in text.split(",")]
        except ValueError:
            raise CorpusError(path, line, "order-keys takes column numbers: %r" % text)
        if not keys or any(k < 1 for k in keys):
            raise CorpusError(path, line, "order-keys takes column numbers from 1: %r" % text)
        return keys
    if key in ("params", "row"):
        try:
            value = literal(text if key == "params" else "(" + text + ",)")
        except (ValueError, SyntaxError, TypeError) as error:
            raise CorpusError(path, line, "bad %s %r: %s" % (key, text, error))
        if not isinstance(value, (list, tuple)):
            raise CorpusError(path, line, "params takes a list: %r" % text)
        return list(value) if key == "params" else value
    if key == "columns":
        return [part.strip() for part in text.split(",")]
    if key == "error":
        if not _SQLSTATE.match(text):
            raise CorpusError(path, line, "bad SQLSTATE %r" % text)
        return text
    if not text:
        raise CorpusError(path, line, "%s needs a value" % key)
    return text


def _finish(path, line, directives, sql):
    def has(key):
        return key in directives

    if not has("name"):
        raise CorpusError(path, line, "the query has no @name")
    entry = Entry(name=directives["name"], sql=sql, path=path, line=line)
    entry.params = directives.get("params", [])
    entry.columns = directives.get("columns")
    entry.error = directives.get("error")
    entry.departure = directives.get("departure")
    entry.sqlite = directives.get("sqlite")
    entry.order_keys = directives.get("order-keys")
    entry.pending = directives.get("pending")
    entry.pending_no_passdown = directives.get("pending-no-passdown")
    entry.writes = directives.get("write", [])
    entry.undos = directives.get("undo", [])
    entry.sent = directives.get("sent", [])
    entry.sent_ferretdb = directives.get("sent-ferretdb")
    if has("row") or has("no-rows"):
        entry.rows = directives.get("row", [])
    if has("row") and has("no-rows"):
        raise CorpusError(path, line, "@row and @no-rows together")
    if has("ordered") and has("unordered"):
        raise CorpusError(path, line, "@ordered and @unordered together")
    if has("unordered") and has("order-keys"):
        raise CorpusError(path, line, "@unordered and @order-keys together")
    references = [key for key in ("sqlite", "row", "no-rows") if has(key)]
    if entry.error:
        clash = [key for key in ("departure", "sqlite", "row", "no-rows", "ordered", "unordered", "order-keys",
                                 "columns") if has(key)]
        if clash:
            raise CorpusError(path, line, "an @error query has no rows: drop @%s" % ", @".join(clash))
    elif entry.departure:
        if not references:
            raise CorpusError(path, line, "a @departure needs @sqlite, @row or @no-rows")
        if has("sqlite") and len(references) > 1:
            raise CorpusError(path, line, "@sqlite and expected rows together")
    elif references:
        raise CorpusError(path, line, "@%s needs a @departure with its reason" % references[0])
    if has("ordered") or has("order-keys"):
        entry.ordered = True
    elif not has("unordered"):
        entry.ordered = has_top_level_order_by(sql)
    return entry


def parse(text, path="<corpus>"):
    """The entries of one corpus file's text."""
    entries, directives, statement = [], {}, []
    statement_line = directive_line = None
    pending = None  # (key, text so far, line) of a directive continued on the next line
    in_string = None
    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.strip()
        if pending is not None:
            if not line.startswith("--"):
                raise CorpusError(path, pending[2], "the continued @%s ends without its next line" % pending[0])
            key, so_far, at = pending
            piece = line[2:].strip()
            pending = None
            line = "-- @%s: %s %s" % (key, so_far, piece)
        if not in_string and line.startswith("--"):
            match = _DIRECTIVE.match(line)
            if not match:
                continue
            if statement:
                raise CorpusError(path, number, "a directive inside a statement")
            key, colon, value = match.group(1), match.group(2), match.group(3).strip()
            if value and not colon:
                raise CorpusError(path, number, "write @%s: VALUE, or the flag @%s alone" % (key, key))
            if value.endswith("\\"):
                pending = (key, value[:-1].rstrip(), number)
                continue
            if key in _FLAGS:
                if value:
                    raise CorpusError(path, number, "@%s takes no value" % key)
            elif key not in _VALUED:
                raise CorpusError(path, number, "unknown directive @%s" % key)
            elif key in directives and key not in _REPEATED:
                raise CorpusError(path, number, "@%s given twice" % key)
            if directive_line is None:
                directive_line = number
            parsed = True if key in _FLAGS else _value(path, number, key, value)
            if key in _REPEATED:
                directives.setdefault(key, []).append(parsed)
            else:
                directives[key] = parsed
            continue
        if not line and not statement:
            continue
        if statement_line is None:
            statement_line = number
        statement.append(raw)
        ends, in_string = _ends_statement(raw, in_string)
        if ends:
            sql = "\n".join(statement).strip()
            sql = sql[:-1].rstrip()
            if not sql:
                raise CorpusError(path, number, "an empty statement")
            entries.append(_finish(path, statement_line, directives, sql))
            directives, statement = {}, []
            statement_line = directive_line = None
    if pending is not None:
        raise CorpusError(path, pending[2], "the continued @%s ends without its next line" % pending[0])
    if statement:
        raise CorpusError(path, statement_line, "the statement has no closing ';'")
    if directives:
        raise CorpusError(path, directive_line, "directives without a statement")
    return entries


def load(paths):
    """The entries of the files, names checked unique across them."""
    entries, seen = [], {}
    for path in paths:
        with open(path, encoding="utf-8") as handle:
            for entry in parse(handle.read(), path):
                if entry.name in seen:
                    raise CorpusError(path, entry.line, "the name %s is taken at %s" % (entry.name, seen[entry.name]))
                seen[entry.name] = entry.where
                entries.append(entry)
    return entries
