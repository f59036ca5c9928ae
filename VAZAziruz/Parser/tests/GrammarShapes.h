// Shorthands for the shapes the grammar tests expect (see ParserTest::Shape).
#pragma once

#include <string>

namespace GrammarShapes {

// Builds the expected strings for comparison with the output of ParserTest::Shape, so the spacing,
// the child order and the word null for an absent child have to match it exactly. The helpers nest
// by plain string concatenation: Eq wraps its sides with Row, and what Col or Eq returns can be
// passed on to Item, Where or Select. Names become unquoted id: leaves.
inline std::string Col(const std::string& in_name)
{
    return "COLUMN_REFERENCE(null, null, null, id:" + in_name + ")";
}

inline std::string Col(const std::string& in_table, const std::string& in_name)
{
    return "COLUMN_REFERENCE(null, null, id:" + in_table + ", id:" + in_name + ")";
}

inline std::string Row(const std::string& in_values)
{
    return "ROW_VALUE_LIST(" + in_values + ")";
}

inline std::string Table(const std::string& in_name)
{
    return "TABLE_REFERENCE(TABLE_NAME(SCHEMA_NAME(null, null), id:" + in_name + "), null, null)";
}

inline std::string Item(const std::string& in_expression, const std::string& in_alias = "null")
{
    return "DERIVED_COLUMN(" + in_expression + ", " + in_alias + ")";
}

// SELECT items [FROM tables] [WHERE ...]: the seven children in their order.
inline std::string Select(const std::string& in_items, const std::string& in_from = "null",
                          const std::string& in_where = "null", const std::string& in_limit = "null",
                          const std::string& in_quantifier = "null", const std::string& in_groupBy = "null",
                          const std::string& in_having = "null")
{
    // A missing FROM stays a bare null; other text gets one list node around it, so several tables
    // come in as one string joined by a comma and a space.
    const std::string from = ("null" == in_from) ? in_from : "TABLE_REFERENCE_LIST(" + in_from + ")";
    return "SELECT_STATEMENT(" + in_quantifier + ", " + in_limit + ", SELECT_LIST(" + in_items + "), " + from +
           ", " + in_where + ", " + in_groupBy + ", " + in_having + ")";
}

inline std::string Where(const std::string& in_condition)
{
    return "WHERE_CLAUSE(" + in_condition + ")";
}

// Even a single value becomes a row: lit:1 on the right gives ROW_VALUE_LIST(lit:1).
inline std::string Eq(const std::string& in_left, const std::string& in_right)
{
    return "EQUALS_OP(" + Row(in_left) + ", " + Row(in_right) + ")";
}

} // namespace GrammarShapes
