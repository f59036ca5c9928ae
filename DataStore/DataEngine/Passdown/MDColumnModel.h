// How the engine reads one column from the documents, as far as a filter
// must know it: the family of values the cells hold (text, ObjectId text,
// integers, doubles, exact numbers, bits, timestamps), the BSON types a
// filter judges exactly for that family, the other BSON types whose values
// the engine converts into the column (which only the mixed-type filter
// lets through), and the column size that cuts text.
#pragma once

#include "Support/TolvaTypes.h"

#include <set>

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace DocODBC {

struct MDColumnModel
{
    enum Family
    {
        NONE,
        TEXT,
        // Text read from ObjectIds: 24 lowercase hexadecimal digits.
        OBJECT_ID_TEXT,
        INTEGER,
        BIGINT,
        UNSIGNED_BIGINT,
        DOUBLE,
        DECIMAL,
        BIT,
        TIMESTAMP
    };

    // From the column's SQL type and the source type of its schema (0 when
    // none is known: an aggregation's output).
    static MDColumnModel Of(const Support::SqlTypeMetadata& in_type, tolva_uint32 in_sourceType,
                            tolva_uint32 in_columnSize);

    bool IsText() const { return (TEXT == m_family) || (OBJECT_ID_TEXT == m_family); }
    bool IsNumber() const;

    Family m_family = NONE;
    // Characters a text cell keeps (0: all).
    tolva_uint32 m_columnSize = 0;
    // The BSON types a filter on the family judges as the engine does.
    std::set<int> m_ownTypes;
    // The other BSON types the engine converts into the column.
    std::set<int> m_convertedTypes;
};

// BSON type numbers.
enum MDBsonTypeNumber
{
    MD_BSON_DOUBLE = 1,
    MD_BSON_STRING = 2,
    MD_BSON_DOCUMENT = 3,
    MD_BSON_ARRAY = 4,
    MD_BSON_BINARY = 5,
    MD_BSON_UNDEFINED = 6,
    MD_BSON_OBJECT_ID = 7,
    MD_BSON_BOOLEAN = 8,
    MD_BSON_DATE = 9,
    MD_BSON_NULL = 10,
    MD_BSON_REGEX = 11,
    MD_BSON_DBPOINTER = 12,
    MD_BSON_JAVASCRIPT = 13,
    MD_BSON_SYMBOL = 14,
    MD_BSON_JAVASCRIPT_SCOPE = 15,
    MD_BSON_INT32 = 16,
    MD_BSON_TIMESTAMP = 17,
    MD_BSON_INT64 = 18,
    MD_BSON_DECIMAL128 = 19,
    MD_BSON_MINKEY = -1,
    MD_BSON_MAXKEY = 127
};

} // namespace DocODBC
} // namespace Tolva
