// What the arithmetic and aggregate tests share: SQL types written by name
// ("INTEGER", "UBIGINT", "NUMERIC(5,2)", "DAY TO SECOND(9,3)", ...), literal
// and NULL operands, values shown as text in their type's own form, and the
// outcome of an action as its value or its error's message key.
#pragma once

#include "etree_test_support.h"

#include <functional>
#include <string>

namespace ETreeTest {

// A new type the caller owns. Integers: TINYINT, SMALLINT, INTEGER, BIGINT,
// each with a U in front for unsigned; BIT, REAL, FLOAT, DOUBLE,
// NUMERIC(p,s), DECIMAL(p,s), CHAR, VARCHAR, WVARCHAR, VARBINARY, DATE,
// TIME, TIMESTAMP, GUID; intervals by their fields, with the leading and
// then the fractional precision in brackets ("DAY(2)", "SECOND(9,3)").
SqlTypeMetadata* TypeNamed(const std::string& in_name);

// A literal of the type from its text; "NULL" gives the NULL value, "NaN"
// and "-NaN" a REAL or DOUBLE not-a-number.
SharedPtr<ETValueExpr> LiteralOf(const std::string& in_text, SqlTypeMetadata* in_type);

// A value read whole from a holder of the type, as text: integers and
// doubles in decimal, exact numbers, dates, times, timestamps and intervals
// in their SQL text, characters as UTF-8; "<NULL>" for NULL.
std::string TextOf(const std::string& in_bytes, const SqlTypeMetadata& in_type);

// The value's current value as text.
std::string TextOfValue(ETValueExpr& in_value, SqlTypeMetadata& in_type);

// What in_action gives, or "error:" and the message key of the
// ErrorException it throws.
std::string Outcome(const std::function<std::string()>& in_action);

} // namespace ETreeTest
