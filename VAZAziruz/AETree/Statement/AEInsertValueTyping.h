// How the values written for columns take the columns' types: a DEFAULT
// takes its column's type; a numeric literal bound for a numeric column of
// another type is retyped (to the column's type for an exact numeric
// column, else to the type that comparing the two would give); any other
// value keeps its type. Used by INSERT, the SET clauses and MERGE. A value
// whose type cannot become the column's is refused when the statement is
// prepared, not when its first row is written.
#pragma once

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class AELiteral;
class AEValueExpr;
class DSIExtDataEngineContext;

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
    // Whether a value of in_source's type can be written into a column of
    // in_column's type: the data engine's conversions allow the pair, the
    // connection's converters have one for it, and it is no multi-field
    // interval bound for a number.
    static bool IsWritable(const Support::SqlTypeMetadata& in_source, const Support::SqlTypeMetadata& in_column,
                           DSIExtDataEngineContext& in_context);
    // IncompatibleInsertType (the column's type name, then the value's)
    // unless the value is writable into the column. A DEFAULT, an untyped
    // NULL and a value that waits for bound parameters to be typed pass.
    static void CheckWritable(AEValueExpr& in_value, const Support::SqlTypeMetadata& in_column,
                              DSIExtDataEngineContext& in_context);
};

} // namespace VAZAziruz
} // namespace Tolva
