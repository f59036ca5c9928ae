// How the values written for columns take the columns' types: a DEFAULT
// takes its column's type; a numeric literal bound for a numeric column of
// another type is retyped (to the column's type for an exact numeric
// column, else to the type that comparing the two would give); any other
// value keeps its type. Used by INSERT, the SET clauses and MERGE.
#pragma once

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class AELiteral;
class AEValueExpr;

class AEInsertValueTyping
{
public:
    // The retyping of a literal bound for a column of in_column's type.
    static void RetypeLiteral(const Support::SqlTypeMetadata& in_column, AELiteral& io_literal);
    // Types a DEFAULT or a literal for the column and answers true; any
    // other value is left alone and answers false. The column's type must
    // be set and outlive a DEFAULT typed with it.
    static bool TypeValue(AEValueExpr& io_value, Support::SqlTypeMetadata* in_column);
    // The DEFAULT takes the column's type; the value must be a DEFAULT.
    static void TypeDefault(AEValueExpr& io_default, Support::SqlTypeMetadata* in_column);
};

} // namespace VAZAziruz
} // namespace Tolva
