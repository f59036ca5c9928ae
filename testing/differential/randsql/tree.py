"""The generated query as a tree of nodes: each renders to SQL text and
parameter values, and offers the smaller trees the shrinker tries."""

EXPRESSION_TYPES = ("int", "num", "text", "bool")


class Node:
    """parts: text and nodes, rendered in order. typ: the value type of an
    expression ("int", "num", "text", "bool"), None for other nodes.
    removable: the node may be left out (an optional clause). scope: the
    node opens a query of its own (expressions inside it do not replace
    expressions outside)."""

    __slots__ = ("parts", "typ", "removable", "scope", "value", "sep", "min_items", "alternatives", "sqlite_wrap",
                 "sqlite_template")

    def __init__(self, parts, typ=None, removable=False, scope=False):
        self.parts = list(parts)
        self.typ = typ
        self.removable = removable
        self.scope = scope
        self.value = None
        # A list: its items joined by sep, at least min_items of them.
        self.sep = None
        self.min_items = 0
        # Smaller nodes that may stand in this one's place (a set operation's
        # operands, a join's sides).
        self.alternatives = []
        # Text around the node in SQLite's rendering only (prefix, suffix).
        self.sqlite_wrap = None
        # SQLite's rendering of a node it writes otherwise: text, and the
        # indexes of the parts to render there (a part may repeat when it
        # holds no marker).
        self.sqlite_template = None

    def render(self, sqlite=False):
        """(SQL text, parameter values); sqlite: the text SQLite runs."""
        params = []
        return "".join(self._render(params, sqlite)), params

    def _render(self, io_params, in_sqlite):
        if self.value is not None:
            io_params.append(self.value)
            return ["?"]
        if in_sqlite and self.sqlite_wrap is not None and not self.is_empty():
            return [self.sqlite_wrap[0]] + self._render_parts(io_params, in_sqlite) + [self.sqlite_wrap[1]]
        return self._render_parts(io_params, in_sqlite)

    def _render_parts(self, io_params, in_sqlite):
        pieces = []
        if in_sqlite and self.sqlite_template is not None:
            for piece in self.sqlite_template:
                part = self.parts[piece] if isinstance(piece, int) else piece
                pieces.extend(part._render(io_params, in_sqlite) if isinstance(part, Node) else [part])
            return pieces
        if self.sep is not None:
            items = [item for item in self.parts if not (isinstance(item, Node) and item.is_empty())]
            for i, item in enumerate(items):
                if i:
                    pieces.append(self.sep)
                pieces.extend(item._render(io_params, in_sqlite) if isinstance(item, Node) else [item])
            return pieces
        for part in self.parts:
            pieces.extend(part._render(io_params, in_sqlite) if isinstance(part, Node) else [part])
        return pieces

    def is_empty(self):
        return self.value is None and not self.parts

    def children(self):
        return [part for part in self.parts if isinstance(part, Node)]

    def size(self):
        return 1 + sum(child.size() for child in self.children())


def text(*parts, typ=None):
    return Node(parts, typ=typ)


def param(value, typ):
    node = Node([], typ=typ)
    node.value = value
    return node


def listing(items, sep=", ", min_items=1):
    node = Node(items)
    node.sep = sep
    node.min_items = min_items
    return node


def optional(*parts):
    return Node(parts, removable=True)


EMPTY = Node([])

# The simplest value of each type, for the shrinker.
SIMPLEST = {"int": "1", "num": "1.5", "text": "'a'", "bool": "1 = 1"}


def _same_scope_descendants(node, typ):
    found = []
    pending = list(node.children())
    while pending:
        current = pending.pop()
        if current.scope:
            continue
        if current.typ == typ and current.value is None:
            found.append(current)
        pending.extend(current.children())
    return found


def _replacements(node):
    """The nodes that may take in_node's place, smallest change first."""
    options = []
    if node.removable and not node.is_empty():
        options.append(EMPTY)
    options.extend(node.alternatives)
    if node.typ in EXPRESSION_TYPES:
        options.extend(_same_scope_descendants(node, node.typ))
        if node.size() > 1 or node.value is not None:
            options.append(text(SIMPLEST[node.typ], typ=node.typ))
    return options


def candidates(root):
    """Smaller trees: one node of root replaced, or one item of a list left
    out. The tree is copied along the path of the change only."""
    results = []

    def walk(node, rebuild):
        for option in _replacements(node):
            if option is not node:
                results.append(rebuild(option))
        if node.sep is not None and len(node.parts) > node.min_items:
            for i in range(len(node.parts)):
                copy = _copy(node)
                del copy.parts[i]
                results.append(rebuild(copy))
        for i, part in enumerate(node.parts):
            if isinstance(part, Node):
                def child_rebuild(replacement, node=node, i=i):
                    copy = _copy(node)
                    copy.parts[i] = replacement
                    return rebuild(copy)
                walk(part, child_rebuild)

    walk(root, lambda replacement: replacement)
    return results


def _copy(node):
    copy = Node(node.parts, node.typ, node.removable, node.scope)
    copy.value, copy.sep, copy.min_items, copy.alternatives = node.value, node.sep, node.min_items, node.alternatives
    copy.sqlite_wrap = node.sqlite_wrap
    copy.sqlite_template = node.sqlite_template
    return copy
