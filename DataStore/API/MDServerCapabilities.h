// What the connected server runs of the query language and of aggregation,
// learnt once per connection from its buildInfo answer: a MongoDB server by
// its version, FerretDB and other look-alikes by what they are known to
// leave out or answer wrongly. The pass-down asks it instead of sending a
// trial query per statement.
#pragma once

#include <bson/bson.h>

namespace Tolva {
namespace DocODBC {

struct MDServerCapabilities
{
    // From a buildInfo reply and its version; a server that is not MongoDB
    // proper keeps to what every test server answers right.
    static MDServerCapabilities FromBuildInfo(const bson_t& in_reply, int in_major, int in_minor);

    // "$avg", "$min" and "$max" in "$group" ("$sum" is always there).
    bool m_groupAccumulators = false;
    // More than one accumulator in one "$group" (FerretDB 1.x answers 0
    // for every one after the first).
    bool m_severalAccumulators = false;
    // "$cond", "$ifNull" and "$eq" inside accumulators and "$project".
    bool m_conditionalExpressions = false;
    // "$project" computes the expressions it is given.
    bool m_projectExpressions = false;
    // "$toDouble" (4.0).
    bool m_toDouble = false;
    // "$rtrim" with "chars" and "$substrCP" (4.0).
    bool m_stringTrim = false;
    // Decimal128 values in filters and pipelines (3.4).
    bool m_decimal128 = false;
    // "$elemMatch" over a field of the elements and with "$not" inside.
    bool m_elemMatch = false;
    // Every "$type" number, the deprecated ones too (undefined, DBPointer,
    // JavaScript, symbol, JavaScript with scope, MinKey, MaxKey).
    bool m_everyTypeNumber = false;
    // A NaN in a filter (FerretDB stores none and refuses one).
    bool m_nanInFilter = false;
    // The server's own MongoDB (not a look-alike).
    bool m_isMongoDB = false;
};

} // namespace DocODBC
} // namespace Tolva
