"""SELECTs made at random over the tables of the generated schema: joins of
every kind, sub-queries in the select list, FROM, WHERE, ON and HAVING
(correlated too), GROUP BY and HAVING, CASE, COALESCE and NULLIF, set
operations, ORDER BY and LIMIT, parameters; correlated scalar sub-queries
compared with an IN list or as a simple CASE's operand, NOT IN lists with
NULL inside derived tables, interval sums and means (as text), casts to
sized binary types in derived tables (read back as hexadecimal text),
dates and times moved by intervals of mixed fractions of a second and
integers, as text whole or cut by a short VARCHAR (datetime_shapes),
concatenations in both orders (under aggregates, in ORDER BY and GROUP BY),
and select lists of sized casts (which the runner also reads in pieces).

The known differences between SQLite and the standard are kept out: no
division but by a sum with 1.5E0 that cannot be zero (SQLite divides integers
as integers and divides by zero without an error), every select-list item of a
grouped query is a grouping column, an aggregate or an expression of those
(SQLite groups loosely), a scalar sub-query yields one row (an aggregate
without GROUP BY), LIMIT only under an ORDER BY of every column, at most one decimal column
ordered on and that one last (SQLite's doubles split the engine's ties), a simple
CASE compares with no NULL (the engine tests WHEN NULL with IS NULL), LIKE
reads tables' text columns only (SQLite's LIKE ignores case), no INTERSECT beside
another set operator (it binds tighter in the standard, not in SQLite), no
aggregate over outer columns only (it belongs to the outer query), LIMIT
on a plain SELECT only (as the grammar has it). SQLite's own faults are
kept away in its text alone: a join's ON in a form it cannot fold, an OFFSET
after a set operation below the top that keeps it from flattening that.

WITH definitions stand before the top query and inside derived tables, read
like tables by the FROM items in their scope; the top query may order by an
expression of its columns before its positions (a sort over a projection with
more columns than the definitions under it), and a join may be ON 1 = 1."""

import random

from . import datetime_shapes
from .tree import Node, listing, optional, param, text

INT, NUM, TEXT, BOOL = "int", "num", "text", "bool"
# A sized binary value, only as a derived table's column, and never compared
# (the engine refuses that): SQLite holds it as the hexadecimal text of its
# bytes, the driver's text form of it.
BIN = "bin"

# SQLite's text after a set operation in a derived table or a WITH
# definition. SQLite (3.40) flattens such a UNION ALL into the query above it
# and then drops the WHERE of each operand before one with a RIGHT or FULL
# JOIN; an OFFSET keeps its flattener away, and changes no row.
SQLITE_UNFLATTENED = ("", " LIMIT -1 OFFSET 0")

# The ODBC SQL types of the catalog, by the generator's value types.
_SQL_TYPES = {INT: {4, 5, -5, -6}, NUM: {2, 3, 6, 7, 8}, TEXT: {1, 12, -1, -8, -9, -10}}


def value_type(sql_type):
    for typ, codes in _SQL_TYPES.items():
        if sql_type in codes:
            return typ
    return None


class Column:
    """base: a column of a table, whose text is lower-case letters; a derived
    table's or a WITH definition's column may hold UPPER's text, which
    SQLite's LIKE matches without regard to case."""

    def __init__(self, qualifier, name, typ, base=True):
        self.qualifier, self.name, self.typ, self.base = qualifier, name, typ, base

    def ref(self):
        return text('%s."%s"' % (self.qualifier, self.name), typ=self.typ)


class Context:
    """What an expression may read: the columns of its query (and of the
    queries around it, for a correlated sub-query), whether aggregates may
    stand (grouped select list, HAVING) and which columns stand bare there."""

    def __init__(self, columns, outer=(), aggregates=False, grouped=None, depth=0, exact=True, subqueries=True):
        self.columns = columns
        # An aggregate's argument holds no query (the standard forbids it).
        self.subqueries = subqueries
        self.outer = list(outer)
        self.aggregates = aggregates
        # In a grouped query's select list or HAVING: the grouping columns.
        self.grouped = grouped
        self.depth = depth
        # A condition: no DOUBLE division, whose rounding could tip it.
        self.exact = exact

    def readable(self, typ):
        own = self.columns if self.grouped is None else self.grouped
        return [c for c in own + self.outer if (typ is None or c.typ == typ or (typ == NUM and c.typ == INT))]

    def inside_aggregate(self):
        # An aggregate over outer columns only belongs to the outer query
        # (which SQLite does not follow): its argument reads its own query.
        return Context(self.columns, [], False, None, self.depth, self.exact, subqueries=False)

    def deeper(self):
        return Context(self.columns, self.outer, self.aggregates, self.grouped, self.depth + 1, self.exact,
                       self.subqueries)

    def exactly(self):
        # Where a value is cut to an integer: SQLite divides in binary
        # doubles, the engine in exact decimals (an exponent literal is an
        # exact number there), and 175.99999999999997 and 176.0 truncate apart.
        return Context(self.columns, self.outer, self.aggregates, self.grouped, self.depth, True, self.subqueries)


class Generator:
    def __init__(self, seed, tables, max_depth=3):
        """tables: name -> [(column name, value type)]."""
        self.rng = random.Random(seed)
        self.tables = {name: cols for name, cols in tables.items() if cols}
        self.max_depth = max_depth
        self._aliases = 0
        # The WITH definitions in scope, innermost last: (name, [(column, type)]).
        self._definitions = []
        # The last plain SELECT made (no grouping, DISTINCT or aggregate) and
        # the context of its select list, which an ORDER BY expression reads.
        self._last_plain = (None, None)

    # ------------------------------------------------------------ helpers

    def chance(self, p):
        return self.rng.random() < p

    def alias(self, stem):
        self._aliases += 1
        return "%s%d" % (stem, self._aliases)

    def literal(self, typ):
        r = self.rng
        if typ == INT:
            return text(str(r.randint(-3, 12)), typ=INT)
        if typ == NUM:
            return text("%.2f" % (r.randint(-8, 40) / 4.0), typ=NUM)
        if typ == TEXT:
            return text("'%s'" % r.choice(["", "a", "ab", "b", "ba", "c", "cab", "x", "zz", "q"]), typ=TEXT)
        raise ValueError(typ)

    # ------------------------------------------------------------ expressions

    def expr(self, typ, ctx):
        """An expression of type typ (NUM accepts INT operands)."""
        if typ == BIN:
            return self.binary_cast(ctx)
        if typ == TEXT and ctx.readable(BIN) and self.chance(0.5):
            return self.binary_text(ctx)
        if ctx.depth >= self.max_depth or self.chance(0.35):
            return self.leaf(typ, ctx)
        sub = ctx.deeper()
        choices = ["case", "coalesce", "nullif", "leaf"]
        if typ in (INT, NUM):
            choices += ["arith", "arith", "neg", "abs"]
            if ctx.depth < 2 and ctx.subqueries:
                choices.append("scalar")
        if typ == INT:
            choices += ["length", "cast_int", "simple_case", "mod", "param_arith"]
        if typ == NUM:
            choices += ["cast_num"] + ([] if ctx.exact else ["divide"])
        if typ == TEXT:
            choices += ["concat", "lower", "upper", "substring", "replace", "cast_text"]
            if ctx.depth < 2 and ctx.subqueries:
                choices.append("scalar")
        if typ == TEXT:
            choices += datetime_shapes.TEXT_CHOICES
        if ctx.aggregates:
            choices += ["aggregate", "aggregate", "aggregate"]
        kind = self.rng.choice(choices)
        if kind in datetime_shapes.TEXT_CHOICES:
            return datetime_shapes.text_of(self, kind, sub)
        if kind == "leaf":
            return self.leaf(typ, ctx)
        if kind == "arith":
            op = self.rng.choice(["+", "-", "*"])
            left, right = self.expr(typ, sub), self.expr(INT if op == "*" else typ, sub)
            return text("(", left, " %s " % op, right, ")", typ=typ)
        if kind == "neg":
            return text("(- ", self.expr(typ, sub), ")", typ=typ)
        if kind == "abs":
            return text("ABS(", self.expr(typ, sub), ")", typ=typ)
        if kind == "mod":
            # The dividend is not negative: a product of integers is a DOUBLE
            # in the engine, whose MOD takes the divisor's sign (SQLite's the
            # dividend's); SQLite's MOD answers a REAL.
            node = text("MOD(ABS(", self.expr(INT, sub), "), (ABS(", self.expr(INT, sub), ") + 1))", typ=INT)
            node.sqlite_wrap = ("CAST(", " AS INTEGER)")
            return node
        if kind == "param_arith":
            # A marker beside a small literal or a column takes the bound type.
            return text("(", self.leaf(INT, sub), self.rng.choice([" + ", " - "]), param(self.rng.randint(-3, 9), INT),
                        ")", typ=INT)
        if kind == "replace":
            return text("REPLACE(", self.expr(TEXT, sub), ", '%s', '%s')" % (self.rng.choice(["a", "b", "ab"]),
                                                                            self.rng.choice(["", "c", "zz"])), typ=TEXT)
        if kind == "cast_text":
            return text("CAST(", self.expr(INT, sub), " AS VARCHAR(12))", typ=TEXT)
        if kind == "length":
            return text("LENGTH(", self.expr(TEXT, sub), ")", typ=INT)
        if kind == "cast_int":
            return text("CAST(", self.expr(NUM, sub.exactly()), " AS INTEGER)", typ=INT)
        if kind == "cast_num":
            return text("CAST(", self.expr(INT, sub), " AS DOUBLE PRECISION)", typ=NUM)
        if kind == "divide":
            return text("(", self.expr(typ, sub), " / (ABS(", self.expr(INT, sub), ") + 1.5E0))", typ=NUM)
        if kind == "concat":
            return text("(", self.expr(TEXT, sub), " || ", self.expr(TEXT, sub), ")", typ=TEXT)
        if kind in ("lower", "upper"):
            return text(kind.upper() + "(", self.expr(TEXT, sub), ")", typ=TEXT)
        if kind == "substring":
            return text("SUBSTRING(", self.expr(TEXT, sub), ", %d, %d)" % (self.rng.randint(1, 3), self.rng.randint(1, 3)),
                        typ=TEXT)
        if kind == "case":
            whens = [text(" WHEN ", self.pred(sub), " THEN ", self.expr(typ, sub))
                     for _ in range(self.rng.randint(1, 2))]
            otherwise = optional(" ELSE ", self.expr(typ, sub)) if self.chance(0.7) else optional()
            return text("(CASE", listing(whens, sep=""), otherwise, " END)", typ=typ)
        if kind == "simple_case":
            operand_type = self.rng.choice([INT, TEXT])
            whens = [text(" WHEN ", self.literal(operand_type), " THEN ", self.expr(typ, sub))
                     for _ in range(self.rng.randint(1, 3))]
            otherwise = optional(" ELSE ", self.expr(typ, sub)) if self.chance(0.6) else optional()
            # The operand is read once per WHEN: a sub-query there is opened by each.
            operand = self.several_readers_operand(operand_type, ctx)
            return text("(CASE ", operand, listing(whens, sep=""), otherwise, " END)", typ=typ)
        if kind == "coalesce":
            items = [self.expr(typ, sub) for _ in range(self.rng.randint(2, 3))]
            return text("COALESCE(", listing(items, min_items=2), ")", typ=typ)
        if kind == "nullif":
            return text("NULLIF(", self.expr(typ, sub), ", ", self.expr(typ, sub), ")", typ=typ)
        if kind == "scalar":
            return self.scalar_subquery(typ, ctx)
        return self.aggregate(typ, ctx)

    def several_readers_operand(self, typ, ctx):
        """A value that several nodes read: now and then a correlated scalar
        sub-query, else any expression."""
        if ctx.depth < 2 and ctx.subqueries and ctx.grouped is None and self.chance(0.5):
            return self.scalar_subquery(typ, ctx, correlated=True)
        return self.expr(typ, ctx.deeper())

    def binary_cast(self, ctx):
        """CAST of an integer to BINARY(n) or VARBINARY(n): its four bytes,
        least significant first, cut to n. The operand holds no marker:
        SQLite's form reads it five times."""
        columns = ctx.readable(INT)
        if columns and self.chance(0.8):
            operand = self.rng.choice(columns).ref()
        elif self.chance(0.1):
            operand = text("CAST(NULL AS INTEGER)", typ=INT)
        else:
            operand = self.literal(INT)
        width = self.rng.randint(1, 6)
        node = text("CAST(CAST(", operand, " AS INTEGER) AS %s(%d))" % (self.rng.choice(["BINARY", "VARBINARY"]), width),
                    typ=BIN)
        hex_digits = ["(CASE WHEN (", 1, ") IS NULL THEN NULL ELSE substr(printf('%02X%02X%02X%02X', (", 1,
                      ") & 255, ((", 1, ") >> 8) & 255, ((", 1, ") >> 16) & 255, ((", 1, ") >> 24) & 255), 1, ",
                      str(2 * min(width, 4)), ") END)"]
        node.sqlite_template = hex_digits
        return node

    def binary_text(self, ctx):
        """A binary column of a derived table as the hexadecimal text of its
        bytes (SQLite holds that text already)."""
        node = text("CAST(", self.rng.choice(ctx.readable(BIN)).ref(), " AS VARCHAR(24))", typ=TEXT)
        node.sqlite_template = [1]
        return node

    def leaf(self, typ, ctx):
        columns = ctx.readable(typ)
        if columns and self.chance(0.75):
            return self.rng.choice(columns).ref()
        if ctx.aggregates and self.chance(0.5):
            return self.aggregate(typ, ctx)
        if typ in (INT, NUM) and self.chance(0.05):
            return text("CAST(NULL AS INTEGER)", typ=typ)
        return self.literal(typ)

    def aggregate(self, typ, ctx):
        inner = ctx.inside_aggregate()
        r = self.rng
        if typ == INT:
            kind = r.choice(["count_star", "count", "count_distinct", "sum", "min", "max"])
        elif typ == NUM:
            kind = r.choice(["sum", "min", "max", "avg"])
        else:
            kind = r.choice(["min", "max"])
        if typ == TEXT and self.chance(0.3):
            return self.interval_aggregate(inner)
        if kind == "count_star":
            return text("COUNT(*)", typ=INT)
        if kind == "count":
            return text("COUNT(", self.expr(r.choice([INT, TEXT, NUM]), inner), ")", typ=INT)
        if kind == "count_distinct":
            return text("COUNT(DISTINCT ", self.expr(r.choice([INT, TEXT]), inner), ")", typ=INT)
        if kind == "avg":
            return text("AVG(", self.expr(NUM, inner), ")", typ=NUM)
        return text(kind.upper() + "(", self.expr(typ, inner), ")", typ=typ)

    def interval_aggregate(self, inner):
        """SUM or AVG of a whole number of days, hours or minutes, as text:
        SQLite's is the number's, an interval mean is truncated toward zero."""
        unit = self.rng.choice(["DAY", "HOUR", "MINUTE"])
        if self.chance(0.5):
            node = text("CAST(SUM(", self.leaf(INT, inner), " * INTERVAL '1' %s) AS VARCHAR(24))" % unit, typ=TEXT)
            node.sqlite_template = ["CAST(SUM(", 1, ") AS TEXT)"]
        else:
            node = text("CAST(AVG(", self.leaf(INT, inner), " * INTERVAL '1' %s) AS VARCHAR(24))" % unit, typ=TEXT)
            node.sqlite_template = ["CAST(CAST(AVG(", 1, ") AS INTEGER) AS TEXT)"]
        return node

    # ------------------------------------------------------------ conditions

    def pred(self, ctx):
        sub = ctx.deeper()
        if ctx.depth >= self.max_depth:
            return self.comparison(ctx)
        r = self.rng
        choices = ["cmp", "cmp", "cmp", "null", "between", "in_list", "and", "or", "not", "like", "param"]
        if ctx.depth < 2 and ctx.subqueries:
            choices += ["in_sub", "exists", "cmp_scalar"]
        kind = r.choice(choices)
        if kind == "cmp":
            return self.comparison(ctx)
        if kind == "null":
            return text("(", self.expr(r.choice([INT, NUM, TEXT]), sub), r.choice([" IS NULL", " IS NOT NULL"]), ")",
                        typ=BOOL)
        if kind == "between":
            typ = r.choice([INT, NUM, TEXT])
            return text("(", self.expr(typ, sub), r.choice([" BETWEEN ", " NOT BETWEEN "]), self.expr(typ, sub), " AND ",
                        self.expr(typ, sub), ")", typ=BOOL)
        if kind == "in_list":
            typ = r.choice([INT, TEXT])
            items = [self.literal(typ) for _ in range(r.randint(1, 4))]
            if self.chance(0.15):
                items.append(text("NULL"))
            # Each value of a list of two or more is a comparison reading the left side.
            left = self.several_readers_operand(typ, ctx) if len(items) > 1 else self.expr(typ, sub)
            return text("(", left, r.choice([" IN (", " NOT IN ("]), listing(items), "))", typ=BOOL)
        if kind in ("and", "or"):
            return text("(", self.pred(sub), " %s " % kind.upper(), self.pred(sub), ")", typ=BOOL)
        if kind == "not":
            return text("(NOT ", self.pred(sub), ")", typ=BOOL)
        if kind == "like":
            columns = [c for c in ctx.readable(TEXT) if c.base]
            if not columns:
                return self.comparison(ctx)
            pattern = r.choice(["'a%'", "'%b'", "'_a%'", "'%'", "'ab'", "'%c%'", "''"])
            return text("(", r.choice(columns).ref(), r.choice([" LIKE ", " NOT LIKE "]), pattern, ")", typ=BOOL)
        if kind == "param":
            columns = ctx.readable(INT)
            left = r.choice(columns).ref() if columns else self.expr(INT, sub)
            right = param(r.randint(-2, 12), INT)
            if self.chance(0.4):
                right = text("(", right, r.choice([" + ", " - "]), self.literal(INT), ")", typ=INT)
            return text("(", left, r.choice([" = ", " <> ", " < ", " >= "]), right, ")", typ=BOOL)
        if kind == "in_sub":
            typ = r.choice([INT, TEXT])
            return text("(", self.expr(typ, sub), r.choice([" IN ", " NOT IN "]), "(",
                        self.select(ctx, [typ], correlated=self.chance(0.5)), "))", typ=BOOL)
        if kind == "exists":
            return text(r.choice(["(EXISTS (", "(NOT EXISTS ("]), self.select(ctx, None, correlated=self.chance(0.7)),
                        "))", typ=BOOL)
        return text("(", self.expr(INT, sub), " %s " % r.choice(["=", "<", ">=", "<>"]),
                    self.scalar_subquery(INT, ctx), ")", typ=BOOL)

    def list_with_null(self, ctx):
        typ = self.rng.choice([INT, TEXT])
        columns = ctx.readable(typ)
        left = self.rng.choice(columns).ref() if columns else self.expr(typ, ctx.deeper())
        items = [self.literal(typ) for _ in range(self.rng.randint(1, 3))] + [text("NULL")]
        self.rng.shuffle(items)
        return text("(", left, self.rng.choice([" NOT IN (", " NOT IN (", " IN ("]), listing(items), "))", typ=BOOL)

    def column_filter(self, ctx):
        """A comparison of a column with a literal: what moves into a derived table."""
        typ = self.rng.choice([INT, TEXT])
        columns = ctx.readable(typ)
        if not columns:
            return self.comparison(ctx)
        column = self.rng.choice(columns).ref()
        if self.chance(0.2):
            return text("(", column, " IS NOT NULL)", typ=BOOL)
        return text("(", column, " %s " % self.rng.choice(["=", "<>", "<", ">="]), self.literal(typ), ")", typ=BOOL)

    def comparison(self, ctx):
        sub = ctx.deeper()
        typ = self.rng.choice([INT, INT, NUM, TEXT])
        op = self.rng.choice(["=", "<>", "<", "<=", ">", ">="])
        return text("(", self.expr(typ, sub), " %s " % op, self.expr(typ, sub), ")", typ=BOOL)

    # ------------------------------------------------------------ queries

    def scalar_subquery(self, typ, ctx, correlated=None):
        """One row always: an aggregate over a query without GROUP BY."""
        if correlated is None:
            correlated = self.chance(0.5)
        query = self.select(ctx, [typ], correlated=correlated and ctx.grouped is None, scalar=True)
        return text("(", query, ")", typ=typ)

    def table(self):
        name = self.rng.choice(sorted(self.tables))
        qualifier = self.alias("t")
        columns = [Column(qualifier, column, typ) for column, typ in self.tables[name]]
        return text('"%s" AS %s' % (name, qualifier)), columns

    def from_item(self, outer, depth):
        """The item's node, its columns and whether it is a derived table
        filtered by a list with NULL."""
        if depth < 2 and self.chance(0.06):
            return self.null_listed_table()
        if depth < 2 and self.chance(0.2):
            qualifier = self.alias("d")
            types = [self.rng.choice([INT, NUM, TEXT, TEXT, INT, NUM, BIN]) for _ in range(self.rng.randint(1, 3))]
            null_list = self.chance(0.3)
            with_clause = self.with_clause(depth + 1) if self.chance(0.3) else None
            query = self.select(Context([], outer, depth=depth + 1), types, derived=True, null_list=null_list)
            if with_clause is not None:
                self._definitions.pop()
                query = Node([with_clause, query], scope=True)
            columns = [Column(qualifier, "c%d" % i, typ, base=False) for i, typ in enumerate(types)]
            return text("(", query, ") AS %s" % qualifier), columns, null_list
        if self._definitions and self.chance(0.4):
            name, definition = self.rng.choice(self._definitions)
            qualifier = self.alias("t")
            columns = [Column(qualifier, c, typ, base=False) for c, typ in definition]
            return text("%s AS %s" % (name, qualifier)), columns, False
        return self.table() + (False,)

    def null_listed_table(self):
        """Columns of one table under a list with NULL: a derived table that
        the data store may take whole, filter and all."""
        qualifier = self.alias("d")
        source, table_columns = self.table()
        chosen = self.rng.sample(table_columns, min(len(table_columns), self.rng.randint(1, 2)))
        where = optional(" WHERE ", self.list_with_null(Context(table_columns)))
        items = [text(column.ref(), " AS c%d" % i) for i, column in enumerate(chosen)]
        query = Node(["SELECT ", listing(items, min_items=len(items)), " FROM ", source, where], scope=True)
        columns = [Column(qualifier, "c%d" % i, column.typ, base=column.base) for i, column in enumerate(chosen)]
        return text("(", query, ") AS %s" % qualifier), columns, True

    def with_clause(self, depth):
        """WITH name AS (a SELECT), its definition put in scope for the
        caller's query (which takes it out of scope after it)."""
        name = self.alias("w")
        types = [self.rng.choice([INT, NUM, TEXT]) for _ in range(self.rng.randint(1, 3))]
        definition = self.select(Context([], depth=depth), types, derived=True)
        self._definitions.append((name, [("c%d" % i, typ) for i, typ in enumerate(types)]))
        return text("WITH %s AS (" % name, definition, ") ")

    def from_clause(self, outer, depth):
        """The FROM clause's node, its columns, its last ON condition and
        whether it is one derived table filtered by a list with NULL."""
        item, columns, null_listed = self.from_item(outer, depth)
        node = item
        last_on = None
        for _ in range(self.rng.choice([0, 0, 1, 1, 2])):
            null_listed = False
            right, right_columns, _ = self.from_item(outer, depth)
            kind = self.rng.choice(["JOIN", "LEFT JOIN", "RIGHT JOIN", "FULL JOIN", "CROSS JOIN", "LEFT JOIN", "JOIN"])
            both = columns + right_columns
            if kind == "CROSS JOIN":
                joined = text(node, " CROSS JOIN ", right)
            else:
                condition = Node([self.join_condition(columns, right_columns, Context(both, outer, depth=depth + 1))])
                # SQLite (3.40) drops the rows a later RIGHT or FULL JOIN
                # keeps when an inner join's ON folds to false: it cannot fold
                # this equal form.
                condition.sqlite_wrap = ("((", ") = (RANDOM() IS NOT NULL))")
                joined = text(node, " %s " % kind, right, " ON ", condition)
            joined.alternatives = [node]
            node = joined
            columns = both
            if kind != "CROSS JOIN":
                last_on = condition.parts[0]
        return node, columns, last_on, null_listed

    def join_condition(self, left, right, ctx):
        # Binary values are not compared (22018 in the engine).
        pairs = [(a, b) for a in left for b in right
                 if (a.typ == b.typ and a.typ != BIN) or {a.typ, b.typ} == {INT, NUM}]
        if self.chance(0.08):
            return text("(1 = 1)", typ=BOOL)
        parts = []
        if pairs and self.chance(0.85):
            a, b = self.rng.choice(pairs)
            parts.append(text("(", a.ref(), " = ", b.ref(), ")", typ=BOOL))
        if not parts or self.chance(0.35):
            parts.append(self.pred(ctx))
        if len(parts) == 1:
            return parts[0]
        return text("(", parts[0], " AND ", parts[1], ")", typ=BOOL)

    def select(self, outer_ctx, types=None, correlated=False, scalar=False, derived=False, top=False,
               null_list=False):
        """A SELECT (or, for a derived table or the top, sometimes a set
        operation). types: the value type of each column (None: any, for
        EXISTS); scalar: one aggregate column over no GROUP BY."""
        depth = outer_ctx.depth + 1
        if not scalar and (derived or top) and types is not None and self.chance(0.2) and depth < 3:
            return self.set_operation(outer_ctx, types, derived)
        outer = (outer_ctx.columns + outer_ctx.outer) if correlated and outer_ctx.grouped is None else []
        source, columns, last_on, null_listed = self.from_clause(outer, depth)
        plain = Context(columns, outer, depth=depth)
        where = optional(" WHERE ", self.pred(plain)) if self.chance(0.6) else optional()
        if null_list:
            # A list with NULL, which the data store may take whole, under
            # the filter that the outer query moves down to the same table.
            where = optional(" WHERE ", self.list_with_null(plain))
        elif null_listed and self.chance(0.7):
            where = optional(" WHERE ", self.column_filter(plain))
        if last_on is not None and self.chance(0.15):
            # A WHERE that repeats a join's ON condition.
            where = optional(" WHERE ", last_on)
        count = len(types) if types is not None else self.rng.randint(1, 2)
        types = types or [self.rng.choice([INT, TEXT]) for _ in range(count)]
        grouping, having = optional(), optional()
        # DOUBLE division only where its value is compared as a double, to a
        # tolerance: in the top query's own rows, not in a set operation, a
        # DISTINCT, a derived table or a sub-query whose values are compared
        # exactly.
        distinct = optional("DISTINCT ") if self.chance(0.15) and not scalar else optional()
        loose = top and distinct.is_empty()
        if scalar:
            select_ctx = Context(columns, outer, aggregates=True, grouped=[], depth=depth)
            items = [self.aggregate(types[0], select_ctx)]
        elif TEXT in types and any(self.concat_columns(Context(columns))) and self.chance(0.1):
            grouping, select_ctx, items = self.concat_grouping(columns, outer, depth, types, loose)
        elif self.chance(0.3):
            keys = self.rng.sample(columns, min(len(columns), self.rng.randint(1, 2)))
            grouping = text(" GROUP BY ", listing([k.ref() for k in keys]))
            select_ctx = Context(columns, outer, aggregates=True, grouped=keys, depth=depth, exact=not loose)
            items = [self.expr(typ, select_ctx) for typ in types]
            if self.chance(0.4):
                having = optional(" HAVING ", self.pred(Context(columns, outer, aggregates=True, grouped=keys,
                                                                depth=depth)))
        elif self.chance(0.15):
            select_ctx = Context(columns, outer, aggregates=True, grouped=[], depth=depth, exact=not loose)
            items = [self.aggregate(typ, select_ctx) for typ in types]
        else:
            select_ctx = Context(columns, outer, depth=depth, exact=not loose)
            items = [self.expr(typ, select_ctx) for typ in types]
        if select_ctx.aggregates and not scalar and self.chance(0.2):
            items = self.swapped_aggregates(types, select_ctx, items)
        named = [text(item, " AS c%d" % i) for i, item in enumerate(items)]
        query = Node(["SELECT ", distinct, listing(named, min_items=len(named)), " FROM ", source, where, grouping,
                      having], scope=True)
        if not scalar and grouping.is_empty() and distinct.is_empty() and not select_ctx.aggregates:
            self._last_plain = (query, select_ctx)
        return query

    def set_operation(self, outer_ctx, types, derived=False):
        op = self.rng.choice(["UNION", "UNION ALL", "INTERSECT", "EXCEPT", "UNION ALL"])
        left = self.select(outer_ctx, types)
        right = self.select(outer_ctx, types)
        node = Node([left, " %s " % op, right], scope=True)
        node.alternatives = [left, right]
        if derived:
            node.sqlite_wrap = SQLITE_UNFLATTENED
        return node

    def query(self):
        """The top query and, when it orders its rows, nothing else is needed:
        the ORDER BY node is the last part of the root (typ "order")."""
        if self.chance(0.1):
            return self.sized_cast_query()
        ctx = Context([], depth=0)
        types = [self.rng.choice([INT, INT, NUM, TEXT]) for _ in range(self.rng.randint(1, 3))]
        with_clause = self.with_clause(1) if self.chance(0.15) else None
        body = self.select(ctx, types, top=True)
        plain_ctx = self._last_plain[1] if self._last_plain[0] is body else None
        order = optional()
        # SQLite computes decimals in doubles: values the engine finds equal may
        # differ there in the last bit, so at most one such column is ordered
        # on, and last, where a tie leaves rows equal to the comparison.
        if self.chance(0.35) and types.count(NUM) <= 1:
            keys = ["%d%s" % (i + 1, self.rng.choice(["", " DESC"])) for i in range(len(types)) if types[i] != NUM]
            self.rng.shuffle(keys)
            keys += ["%d%s" % (i + 1, self.rng.choice(["", " DESC"])) for i in range(len(types)) if types[i] == NUM]
            # LIMIT stands on a plain SELECT only (the grammar refuses it after a set operation).
            plain = body.parts[0] == "SELECT "
            limit = optional(" LIMIT %d" % self.rng.randint(1, 4)) if plain and self.chance(0.6) else optional()
            # An expression first (exact, of integers or text, over a column:
            # a constant is no sort key, a bare number a position): the
            # positions after it break its ties.
            first = optional()
            typ = self.rng.choice([INT, TEXT])
            columns = [] if plain_ctx is None else [c for c in plain_ctx.readable(typ) if c.typ == typ]
            if plain_ctx is not None and TEXT in types and any(self.concat_columns(plain_ctx)) and self.chance(0.3):
                first = self.swapped_order(body, plain_ctx, types)
            elif columns and self.chance(0.5):
                key = self.expr(typ, plain_ctx.exactly())
                # No marker: the engine takes none in ORDER BY.
                if not _has_marker(key):
                    first = text("(", self.rng.choice(columns).ref(), " + " if typ == INT else " || ", key, "), ",
                                 typ=typ)
            order = optional(" ORDER BY ", first, ", ".join(keys), limit)
            order.typ = "order"
        if with_clause is not None:
            self._definitions.pop()
            return Node([with_clause, body, order], scope=True)
        return Node([body, order], scope=True)

    # ------------------------------------------------------------ concatenations in both orders

    def concat_operand(self, ctx, column=False):
        """A text operand without a marker (GROUP BY and ORDER BY take none):
        a text column, a function of one, an integer column as VARCHAR (whose
        text SQLite writes the same), a literal or a NULL. column: one that
        reads a column."""
        texts, integers = self.concat_columns(ctx)
        kinds = ["column", "column", "column", "function"] if texts else []
        kinds += ["integer"] if integers else []
        if not column or not kinds:
            kinds += ["literal", "literal", "null"]
        kind = self.rng.choice(kinds)
        if kind == "column":
            return self.rng.choice(texts).ref()
        if kind == "function":
            name, rest = self.rng.choice([("UPPER(", ")"), ("LOWER(", ")"), ("SUBSTRING(", ", 1, 2)"),
                                          ("COALESCE(", ", 'q')")])
            return text(name, self.rng.choice(texts).ref(), rest, typ=TEXT)
        if kind == "integer":
            return text("CAST(", self.rng.choice(integers).ref(), " AS VARCHAR(12))", typ=TEXT)
        if kind == "null":
            return text("CAST(NULL AS VARCHAR(4))", typ=TEXT)
        return self.literal(TEXT)

    @staticmethod
    def concat_columns(ctx):
        """The columns an operand may read: text, and integers as VARCHAR. A
        grouping or sort key needs one (the engine refuses a constant there)."""
        return ctx.readable(TEXT), [c for c in ctx.readable(INT) if c.typ == INT]

    def concat_orders(self, ctx, column=False):
        """(a || b, b || a): the same operands in both orders, two of them
        when the context has them."""
        a, b = self.concat_operand(ctx, column), self.concat_operand(ctx)
        for _ in range(3):
            if b.render() != a.render():
                break
            b = self.concat_operand(ctx)
        if self.chance(0.5):
            a, b = b, a
        return text("(", a, " || ", b, ")", typ=TEXT), text("(", b, " || ", a, ")", typ=TEXT)

    def swapped_aggregates(self, types, ctx, items):
        """The items with aggregates of a concatenation in both orders: MIN,
        MAX or COUNT(DISTINCT ...) of a || b in one item and of b || a in
        another, or both in one item."""
        slots = [i for i, typ in enumerate(types) if typ in (INT, TEXT)]
        if not slots:
            return items
        forward, backward = self.concat_orders(ctx.inside_aggregate(), column=True)

        def aggregate(typ, argument, like=None):
            name = like or ("COUNT(DISTINCT " if typ == INT else self.rng.choice(["MIN(", "MAX("]))
            return text(name, argument, ")", typ=typ)

        items = list(items)
        if len(slots) > 1 and self.chance(0.7):
            i, j = sorted(self.rng.sample(slots, 2))
            items[i] = aggregate(types[i], forward)
            same = items[i].parts[0] if types[i] == types[j] and self.chance(0.7) else None
            items[j] = aggregate(types[j], backward, same)
            return items
        i = self.rng.choice(slots)
        first = aggregate(types[i], forward)
        second = aggregate(types[i], backward, first.parts[0] if self.chance(0.7) else None)
        items[i] = text("(", first, " || " if types[i] == TEXT else " - ", second, ")", typ=types[i])
        return items

    def swapped_order(self, body, ctx, types):
        """ORDER BY b || a, a select item of the top query being a || b (no
        select item: the rows sort by its own value)."""
        i = self.rng.choice([i for i, typ in enumerate(types) if typ == TEXT])
        forward, backward = self.concat_orders(ctx, column=True)
        body.parts[2].parts[i] = text(forward, " AS c%d" % i)
        return text(backward, ", ", typ=TEXT)

    def concat_grouping(self, columns, outer, depth, types, loose):
        """GROUP BY a || b, beside other grouping columns at times: the select
        list holds a || b in the same order, aggregates (of b || a too) and
        the other grouping columns. (grouping, select context, items)"""
        forward, backward = self.concat_orders(Context(columns, depth=depth), column=True)
        others = self.rng.sample(columns, min(len(columns), self.rng.choice([0, 0, 1, 2])))
        keys = [forward] + [c.ref() for c in others]
        self.rng.shuffle(keys)
        select_ctx = Context(columns, outer, aggregates=True, grouped=others, depth=depth, exact=not loose)
        items = [self.expr(typ, select_ctx) for typ in types]
        slots = [i for i, typ in enumerate(types) if typ == TEXT]
        self.rng.shuffle(slots)
        items[slots[0]] = forward
        if len(slots) > 1 and self.chance(0.6):
            items[slots[1]] = text(self.rng.choice(["MIN(", "MAX("]), backward, ")", typ=TEXT)
        return text(" GROUP BY ", listing(keys)), select_ctx, items

    # ------------------------------------------------------------ sized casts, read in pieces

    def sized_cast_query(self):
        """A top SELECT of sized casts of columns, through joins and derived
        tables: to VARCHAR(n) and CHAR(n) of a width the text fits, and of
        integers to BINARY(n) and VARBINARY(n). The runner reads its text and
        binary columns in pieces too."""
        source, columns, _, _ = self.from_clause([], 1)
        ctx = Context(columns, depth=1)
        where = optional(" WHERE ", self.pred(ctx)) if self.chance(0.5) else optional()
        items = [self.sized_cast(ctx) for _ in range(self.rng.randint(1, 3))]
        if self.chance(0.3):
            items.append(self.expr(self.rng.choice([INT, TEXT]), ctx))
        named = [text(item, " AS c%d" % i) for i, item in enumerate(items)]
        body = Node(["SELECT ", optional(), listing(named, min_items=len(named)), " FROM ", source, where, optional(),
                     optional()], scope=True)
        order = optional()
        # Binary values are not compared, in an ORDER BY neither.
        if all(item.typ != BIN for item in items) and self.chance(0.4):
            order = optional(" ORDER BY " + ", ".join("%d%s" % (i + 1, self.rng.choice(["", " DESC"]))
                                                      for i in range(len(items))))
            order.typ = "order"
        return Node([body, order], scope=True)

    def sized_cast(self, ctx):
        """A column cast to a sized type: a text that fits its width (a
        table's text has at most three letters; the driver pads and cuts
        none), a number's text (SQLite's decimal text made the driver's), an
        integer's bytes, or a derived table's binary column."""
        integers = [c for c in ctx.readable(INT) if c.typ == INT]
        decimals = [c for c in ctx.readable(NUM) if c.typ == NUM and c.base]
        texts = ctx.readable(TEXT)
        kinds = (["integer", "double", "binary"] if integers else []) + (["decimal", "decimal"] if decimals else []) + \
            (["text", "text"] if texts else []) + (["binary column"] if ctx.readable(BIN) else [])
        kind = self.rng.choice(kinds or ["binary"])
        if kind == "binary":
            return self.binary_cast(ctx)
        if kind == "binary column":
            return self.rng.choice(ctx.readable(BIN)).ref()
        sized = "%s(%%d))" % self.rng.choice(["VARCHAR", "CHAR"])
        if kind == "text":
            column = self.rng.choice(texts)
            width = self.rng.randint(3, 12) if column.base else self.rng.randint(80, 100)
            return text("CAST(", column.ref(), " AS " + sized % width, typ=TEXT)
        width = self.rng.randint(12, 20)
        if kind == "integer":
            return text("CAST(", self.rng.choice(integers).ref(), " AS " + sized % width, typ=TEXT)
        if kind == "double":
            node = text("CAST(CAST(", self.rng.choice(integers).ref(), " AS DOUBLE PRECISION) AS " + sized % width,
                        typ=TEXT)
            # A whole number's double: the driver writes its digits alone.
            node.sqlite_template = ["CAST(", 1, " AS TEXT)"]
            return node
        node = text("CAST(", self.rng.choice(decimals).ref(), " AS " + sized % width, typ=TEXT)
        # The driver writes a decimal's own digits, without a whole part of 0
        # (.25, -.5) and without a point in a whole number.
        node.sqlite_template = ["(CASE WHEN ", 1, " = CAST(", 1, " AS INTEGER) THEN CAST(CAST(", 1,
                                " AS INTEGER) AS TEXT) WHEN ABS(", 1, ") < 1 THEN REPLACE(CAST(", 1,
                                " AS TEXT), '0.', '.') ELSE CAST(", 1, " AS TEXT) END)"]
        return node


def _has_marker(node):
    return node.value is not None or any(_has_marker(child) for child in node.children())


def is_ordered(root):
    order = root.parts[-1]
    return isinstance(order, Node) and order.typ == "order" and not order.is_empty()
