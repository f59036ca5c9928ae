// The columns of a long-data cache table (one per long-data column of the
// source, in source order) and where each source column went.
#pragma once

#include "DSI/IColumns.h"
#include "Support/AutoPtr.h"

#include <map>

namespace Tolva {
namespace DSI {

// Source column -> cache table column.
typedef std::map<tolva_uint16, tolva_uint16> ColumnIndexMap;

struct LongDataCacheInfo
{
    AutoPtr<IColumns> m_columns;
    ColumnIndexMap m_indexMap;
};

} // namespace DSI
} // namespace Tolva
