// What the index planner asks of a relation's filter and of the types
// involved: which conjuncts an index seek could serve, and whether a value
// of one type may be turned into a key of an index column of another
// without changing which rows match.
#pragma once

#include "Support/AutoVector.h"

#include <vector>

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class AEBooleanExpr;
class AEIndexablePredicate;
class AERelationalExpr;

class AEIndexUtilities
{
public:
    // Appends, in conjunct order, the predicate of each conjunct that
    // compares one column of the relation in a seekable way: = (an
    // equality), <, <=, >, >= (the two ends of a column joined into one
    // range where the second is met, the ends left single after the last
    // conjunct), IN a list of values that do not read the relation, LIKE a
    // literal pattern with a literal prefix (IS NOT NULL for "%" alone), IS
    // NULL and NOT (IS NULL). The other side of a comparison must not read
    // the relation and must convert to the column's type for indexing. A
    // null conjunct or an empty operand list throws
    // SEInvalidArgumentException; an invalid LIKE escape the SQL errors of
    // LIKE. What was appended before a throw stays.
    static void ExtractIndexablePredicates(AERelationalExpr* in_indexedRelation,
                                           const std::vector<AEBooleanExpr*>& in_conjuncts,
                                           Support::AutoVector<AEIndexablePredicate>& out_predicates);
    // Not for a data store's own column types, not text into a character
    // column from anything but text, not a timestamp into a date or time
    // column; an interval only into an interval column that holds all of
    // its fields.
    static bool IsSupportedConversionForIndexing(Support::SqlTypeMetadata& in_valueType,
                                                 Support::SqlTypeMetadata& in_columnType);
};

} // namespace VAZAziruz
} // namespace Tolva
