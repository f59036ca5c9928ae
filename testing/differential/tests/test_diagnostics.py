import unittest

from diffharness.diagnostics import is_internal


class InternalTextTest(unittest.TestCase):
    def test_messages(self):
        cases = [
            # message, tells of a fault inside the driver
            ("[HY000] [Tolva][Support] (3035) Invalid operation DefaultVisit (AETree/AENodeVisitor, line 51).", True),
            ("[HY000] [Tolva][SQLEngine] (4179) Internal error in the SQL engine "
             "(Materializer/ETTolvaMaterializerValue, line 60).", True),
            ("[HY000] [Tolva][Support] (3120) The value 5 of type m does not fit type j: out of bounds "
             "(AdoptResult, /src/VAZAziruz/AETree/Value/AEScalarFn.cpp line 104)", True),
            ("[HY000] [Tolva][DSI] (2047) A value of 23 bytes does not fit column 1 (x, line 287)", True),
            ("[22003] [Tolva][Support] (3126) The number 1e309 is too large.", False),
            ("[42000] [Tolva][SQLEngine] (4041) The operand types SQL_INTEGER and SQL_DATE are incompatible.", False),
            ("[42S22] [Tolva][SQLEngine] (4040) Column not found: line", False),
            (None, False),
        ]
        for message, internal in cases:
            with self.subTest(message=message):
                self.assertEqual(internal, is_internal(message))


if __name__ == "__main__":
    unittest.main()
