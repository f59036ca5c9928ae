// One row of SQLStatistics as the statistics source builds it: the table's
// document count, or one key field of one index.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <string>

namespace Tolva {
namespace DocODBC {

struct MDStatisticsMeta
{
    Support::tolva_wstring m_catalog;
    Support::tolva_wstring m_table;
    bool m_nonUnique = true;
    // UTF-8; empty when the index has no name.
    std::string m_indexName;
    // SQL_TABLE_STAT (0), SQL_INDEX_HASHED (2) or SQL_INDEX_OTHER (3).
    tolva_int16 m_type = 0;
    // From 1 within the index.
    tolva_int16 m_ordinal = 0;
    // The key field's path, UTF-8.
    std::string m_column;
    // "A" or "D".
    std::string m_sortOrder;
    // The document count; only in the table-statistics row.
    tolva_int64 m_cardinality = 0;
};

} // namespace DocODBC
} // namespace Tolva
