"""The generated schema: a few small collections with NULLs, text, integers,
decimals and arrays (which the driver reads as array tables), from a seed.
Decimals are quarters, so that SQLite's doubles hold them exactly; text is
lower-case letters without blanks, so that SQLite's case-blind LIKE and its
blank-sensitive comparisons agree with the driver's."""

import random
from decimal import Decimal

# Collection names start with this: the generator uses only these tables.
PREFIX = "rq_"

WORDS = ["", "a", "ab", "abc", "b", "ba", "bb", "c", "ca", "cab", "x", "xy", "zz"]


def _maybe(rng, value, null_share):
    return None if rng.random() < null_share else value


def _decimal(rng):
    from bson.decimal128 import Decimal128
    return Decimal128(Decimal(rng.randint(-12, 40)) / 4)


def _document(rng, index, with_arrays):
    doc = {
        "k": _maybe(rng, rng.randint(0, 5), 0.15),
        "n": _maybe(rng, rng.randint(-4, 20), 0.2),
        "d": _maybe(rng, _decimal(rng), 0.2),
        "s": _maybe(rng, rng.choice(WORDS), 0.2),
    }
    if with_arrays:
        choice = rng.random()
        if choice < 0.7:
            doc["nums"] = [_maybe(rng, rng.randint(-2, 9), 0.1) for _ in range(rng.randint(0, 3))]
        if rng.random() < 0.7:
            doc["tags"] = [rng.choice(WORDS[1:]) for _ in range(rng.randint(0, 3))]
    return doc


def collections(seed, rows=10):
    """name -> documents (without _id: the loader numbers them 1, 2, ...)."""
    rng = random.Random(seed)
    result = {}
    for name, with_arrays in (("rq_p", False), ("rq_q", False), ("rq_r", True)):
        count = rng.randint(max(1, rows - 3), rows + 3)
        result[name] = [_document(rng, i, with_arrays) for i in range(count)]
    return result
