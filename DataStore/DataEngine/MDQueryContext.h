// The document walk: turns each document of a cursor into the rows of a
// table (one per document) or of a virtual table (one per element of the
// innermost array, depth-first in document order). Columns are requested
// once per cursor by their source names; the walk then reads each document
// once, visiting only what was requested, and hands out views into it.
#pragma once

#include "DataStore/DataEngine/MDBsonHolder.h"
#include "DataStore/DataEngine/MDRowContext.h"
#include "Support/ILogger.h"

#include <set>
#include <string>
#include <vector>

namespace Tolva {
namespace DocODBC {

class MDColumnMetadata;
class MDTableMetadata;

class MDQueryContext
{
public:
    MDQueryContext(Support::ILogger* in_logger, bool in_legacyArrays, bool in_relaxedJson, bool in_emptyIndicator,
                   bool in_nullIndicator);

    // Builds the levels, once.
    void Initialize(const MDTableMetadata& in_table);
    // in_column: the position among the table's visible columns.
    void RequestColumn(tolva_uint16 in_column, const MDColumnMetadata& in_metadata);
    void ResolveColumnMap();
    // The find projection of the top-level fields requested.
    MDBsonHolder BuildProjection() const;

    // Starts a new document; it must live while its rows are read.
    void SetRow(const bson_t& in_document);
    // The next row of the current document.
    bool Move();
    // The cell of a visible column in the current row, or null. Once per
    // cell: inline.
    const bson_value_t* Get(tolva_uint16 in_column) const
    {
        if ((in_column >= m_columnMap.size()) || (MD_WALK_NONE == m_columnMap[in_column]))
        {
            return nullptr;
        }
        const MDBsonValue& cell = m_values[m_columnMap[in_column]];
        if (!cell.m_present)
        {
            return nullptr;
        }
        if (m_arrayValues[in_column] &&
            ((BSON_TYPE_DOCUMENT == cell.m_value.value_type) || (BSON_TYPE_ARRAY == cell.m_value.value_type)))
        {
            return nullptr;
        }
        return &cell.m_value;
    }
    void ClearColumnMap();

    bool IsMultiRow() const { return m_levels.size() > 1; }
    bool HasRowAtDeepestContext() const;
    std::size_t GetLevelCount() const { return m_levels.size(); }
    // The current element of a level, as the writing side addresses it.
    tolva_int32 GetCurrentIndex(std::size_t in_level) const { return m_levels[in_level].GetCurrentIndex(); }
    bool IsIteratingArray(std::size_t in_level) const { return m_levels[in_level].IsArray(); }

private:
    bool InitializeChildren(std::size_t in_from, bool in_clear);
    void AddTopLevelField(const std::string& in_sourceName);

    Support::ILogger* m_logger;
    std::vector<tolva_uint32> m_columnMap;
    std::vector<bool> m_arrayValues;
    std::set<std::string> m_topLevelFields;
    std::vector<MDRowContext> m_levels;
    std::vector<MDRowContextLookup> m_lookups;
    std::vector<MDBsonValue> m_values;
    // The deepest level that has an element; -1 when none.
    tolva_int32 m_deepest;
    tolva_uint16 m_columnCount;
    bool m_newDocument;
    bool m_resolved;
    bool m_legacyArrays;
    bool m_relaxedJson;
    bool m_emptyIndicator;
    bool m_nullIndicator;
};

} // namespace DocODBC
} // namespace Tolva
