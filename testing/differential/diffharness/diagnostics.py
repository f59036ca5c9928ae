"""What a diagnostic of the driver says of its cause: a fault inside the
driver (an invalid argument, operation, parse tree or tree, a logic error, a
parse that gave no reason) rather than of the statement. No such text may
reach an application, whatever the SQLSTATE: a run counts it as a failure
even where an error was expected."""

import re

# The native codes of the driver's internal faults (the message files'
# InvalidArgument, InvalidOperation, InvalidParseTree, LogicError, InvalidAET
# and their kin), and the words their texts begin with.
INTERNAL_NATIVES = {1001, 2002, 3032, 3033, 3034, 3035, 3036, 3091, 3120, 4016, 4170, 4171, 4176, 4177, 4178, 4179,
                    4180}
_INTERNAL_TEXTS = ("Internal error", "Invalid argument (", "Invalid operation ")
# A place in the source: "(Materializer/ETTolvaMaterializerValue, line 60)".
_SOURCE_LINE = re.compile(r"line \d+\)")


# A record's native code stands right after its component: "[Tolva][Support] (3033) ...".
_NATIVE = re.compile(r"\]\s*\((\d{4,5})\)")


def native_of(message):
    """The native error code of a driver message's first record, or None."""
    found = _NATIVE.search(message or "")
    return int(found.group(1)) if found else None


def is_internal(message):
    """Whether the message tells of a fault inside the driver."""
    if not message:
        return False
    if any(text in message for text in _INTERNAL_TEXTS) or _SOURCE_LINE.search(message):
        return True
    return any(int(code) in INTERNAL_NATIVES for code in _NATIVE.findall(message))
