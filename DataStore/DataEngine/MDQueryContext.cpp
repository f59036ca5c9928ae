// The document walk: turns each document of a cursor into the rows of a table.
#include "DataStore/DataEngine/MDQueryContext.h"

#include "DataStore/Core/MDErrors.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/DataEngine/MDSourceName.h"
#include "DataStore/Metadata/MDTableMetadata.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

namespace Tolva {
namespace DocODBC {

namespace {

// Flattens nested arrays into rows by keeping a stack of levels: level 0 is the document, and each
// further level steps through the array found in the current element above it. Initialize builds
// the levels, RequestColumn reserves slots in them, and ResolveColumnMap then lays the slots of
// all levels out in one shared cell vector, so the calls must come in that order. For each
// document SetRow fills level 0, and Move advances the deeper levels until the innermost one has
// an element. Columns are read from the shared cells, which the next Move or SetRow overwrites.
const char* const QUERY_CONTEXT_CLASS = "MDQueryContext";

[[noreturn]] void QueryContextThrowInvalidName(const std::string& in_sourceName)
{
    ThrowKey("MDInvalidSourceName", {Support::tolva_wstring::CreateFromUTF8(in_sourceName)});
}

// The first component of a source name with the "*" escape undone.
std::string QueryContextFirstField(const std::string& in_sourceName)
{
    // A component that both starts and ends with "*" loses its last character, so "**.a" gives
    // "*". A single "*" is too short to count as escaped and stays.
    std::string first = in_sourceName.substr(0, in_sourceName.find('.'));
    if ((first.size() >= 2) && ('*' == first.front()) && ('*' == first.back()))
    {
        first.pop_back();
    }
    return first;
}

} // namespace

MDQueryContext::MDQueryContext(Support::ILogger* in_logger, bool in_legacyArrays, bool in_relaxedJson,
                               bool in_emptyIndicator, bool in_nullIndicator)
    : m_logger(in_logger),
      m_deepest(-1),
      m_columnCount(0),
      m_newDocument(true),
      m_resolved(false),
      m_legacyArrays(in_legacyArrays),
      m_relaxedJson(in_relaxedJson),
      m_emptyIndicator(in_emptyIndicator),
      m_nullIndicator(in_nullIndicator)
{
}

void MDQueryContext::AddTopLevelField(const std::string& in_sourceName)
{
    m_topLevelFields.insert(QueryContextFirstField(in_sourceName));
}

void MDQueryContext::Initialize(const MDTableMetadata& in_table)
{
    MD_LOG_ENTRANCE(m_logger, QUERY_CONTEXT_CLASS, "Initialize");
    // A second call changes nothing until ClearColumnMap empties the levels; rebuilding here would
    // drop the slots already requested.
    if (!m_levels.empty())
    {
        return;
    }
    std::vector<tolva_uint32> visible;
    in_table.MapColumns(visible);
    m_columnCount = static_cast<tolva_uint16>(visible.size());
    // A column that is never requested keeps this marker, and Get answers null for it.
    m_columnMap.assign(m_columnCount, MD_WALK_NONE);
    m_arrayValues.assign(m_columnCount, false);
    const bool isVirtual = !in_table.m_parent.empty();
    const std::size_t levelCount = isVirtual ? MDSourceName::CalculateArrayLevel(in_table.m_sourceField) + 2 : 1;
    m_levels.reserve(levelCount);
    for (std::size_t level = 0; level < levelCount; ++level)
    {
        m_levels.emplace_back(m_relaxedJson, m_emptyIndicator, m_nullIndicator);
    }
    if (!isVirtual)
    {
        return;
    }
    AddTopLevelField(in_table.m_sourceField);
    std::vector<std::string> components;
    Support::Split(in_table.m_sourceField, '.', components);
    std::size_t level = 0;
    std::size_t start = 0;
    // Each "*", and the end of the name, closes a path that is requested as the child array of one
    // level. For "a.*.b", level 0 requests "a" and level 1 requests "b" inside each element of it;
    // the elements of "b" belong to level 2, which requests no child. The pass at i == size is
    // what closes the last path.
    for (std::size_t i = 0; i <= components.size(); ++i)
    {
        if ((i < components.size()) && ("*" != components[i]))
        {
            continue;
        }
        std::string path;
        for (std::size_t j = start; j < i; ++j)
        {
            path += (j > start) ? "." + components[j] : components[j];
        }
        if (level < m_levels.size())
        {
            // Two "*" in a row leave no path between them: the element is itself the array to
            // walk.
            if (path.empty())
            {
                m_levels[level].RequestArrayValue(true);
            }
            else
            {
                m_levels[level].RequestValue(path, true);
            }
        }
        ++level;
        start = i + 1;
    }
}

void MDQueryContext::RequestColumn(tolva_uint16 in_column, const MDColumnMetadata& in_metadata)
{
    MD_LOG_ENTRANCE(m_logger, QUERY_CONTEXT_CLASS, "RequestColumn");
    const std::string& sourceName = in_metadata.m_sourceName;
    const std::size_t arrayLevel = MDSourceName::CalculateArrayLevel(sourceName);
    const bool anyMatch = MDSourceName::IsAnyMatch(in_metadata.m_columnType);
    MDRowContextLookup lookup;
    lookup.m_column = in_column;
    if (KeyType::KEY_INDEX == in_metadata.m_keyType)
    {
        // An index is kept by the level that steps through the array, one below the level that
        // holds it, so that level must exist.
        if (arrayLevel + 1 >= m_levels.size())
        {
            QueryContextThrowInvalidName(sourceName);
        }
        lookup.m_level = static_cast<tolva_uint32>(arrayLevel + 1);
        lookup.m_slot = m_levels[arrayLevel + 1].RequestIndex();
    }
    else if (anyMatch)
    {
        // The column may lie one level below the table's last.
        if ((0 == arrayLevel) || (arrayLevel - 1 >= m_levels.size()))
        {
            QueryContextThrowInvalidName(sourceName);
        }
        // Read one level above the name's own depth. Depth 0 was refused before this, as the
        // unsigned subtraction would wrap.
        lookup.m_level = static_cast<tolva_uint32>(arrayLevel - 1);
        lookup.m_slot = m_levels[arrayLevel - 1].RequestValue(MDSourceName::ANY_MATCH_FIELD, false);
    }
    else if (arrayLevel >= m_levels.size())
    {
        QueryContextThrowInvalidName(sourceName);
    }
    else if (MDSourceName::IsArrayValue(sourceName))
    {
        lookup.m_level = static_cast<tolva_uint32>(arrayLevel);
        lookup.m_slot = m_levels[arrayLevel].RequestArrayValue(false);
        // Makes Get return null when the element is a document or an array, so that only plain
        // elements show in this column.
        lookup.m_isArrayValue = true;
    }
    else
    {
        AddTopLevelField(sourceName);
        lookup.m_level = static_cast<tolva_uint32>(arrayLevel);
        if (0 == arrayLevel)
        {
            lookup.m_slot = m_levels[0].RequestValue(sourceName, false);
        }
        else
        {
            const std::string::size_type last = sourceName.rfind(".*.");
            if (std::string::npos == last)
            {
                QueryContextThrowInvalidName(sourceName);
            }
            // The level already stands on the element, so only the part after the last ".*." is
            // looked up: "a.*.b.c" asks level 1 for "b.c".
            lookup.m_slot = m_levels[arrayLevel].RequestValue(sourceName.substr(last + 3), false);
        }
    }
    m_lookups.push_back(lookup);
}

void MDQueryContext::ResolveColumnMap()
{
    MD_LOG_ENTRANCE(m_logger, QUERY_CONTEXT_CLASS, "ResolveColumnMap");
    if (m_resolved)
    {
        return;
    }
    // Slots are numbered within their level, and a level's block can only be placed once all
    // requests are in. With 2 cells in level 0 and 3 in level 1, the blocks start at 0 and 2, so
    // slot 1 of level 1 is cell 3.
    std::vector<tolva_uint32> firstCells(m_levels.size(), 0);
    tolva_uint32 total = 0;
    for (std::size_t level = 0; level < m_levels.size(); ++level)
    {
        firstCells[level] = total;
        total += m_levels[level].Size();
    }
    for (const MDRowContextLookup& lookup : m_lookups)
    {
        if (lookup.m_column < m_columnMap.size())
        {
            m_columnMap[lookup.m_column] = firstCells[lookup.m_level] + lookup.m_slot;
            m_arrayValues[lookup.m_column] = lookup.m_isArrayValue;
        }
    }
    // The vector takes its final size before the levels are given pointers into it; resizing it
    // later would leave them dangling.
    m_values.assign(total, MDBsonValue());
    for (std::size_t level = 0; level < m_levels.size(); ++level)
    {
        m_levels[level].SetOutputIterator(m_values.data() + firstCells[level]);
    }
    m_resolved = true;
}

MDBsonHolder MDQueryContext::BuildProjection() const
{
    MD_LOG_ENTRANCE(m_logger, QUERY_CONTEXT_CLASS, "BuildProjection");
    MDBsonHolder projection(bson_new());
    // An empty projection would bring back whole documents, so "_id" stands in when no field is
    // needed.
    if (m_topLevelFields.empty())
    {
        BSON_APPEND_BOOL(projection.Get(), "_id", true);
        return projection;
    }
    for (const std::string& field : m_topLevelFields)
    {
        if ("_id" != field)
        {
            bson_append_bool(projection.Get(), field.data(), static_cast<int>(field.size()), true);
        }
    }
    return projection;
}

void MDQueryContext::SetRow(const bson_t& in_document)
{
    // Cells are marked absent before level 0 is read, so a field this document lacks does not show
    // the previous document's value. The deeper levels are opened by the first Move.
    for (MDBsonValue& cell : m_values)
    {
        cell.m_present = false;
    }
    m_levels[0].Init(in_document);
    m_newDocument = true;
}

bool MDQueryContext::HasRowAtDeepestContext() const
{
    return (m_deepest >= 0) && (static_cast<std::size_t>(m_deepest) + 1 == m_levels.size());
}

bool MDQueryContext::InitializeChildren(std::size_t in_from, bool in_clear)
{
    for (std::size_t level = in_from; level < m_levels.size(); ++level)
    {
        MDRowContext& context = m_levels[level];
        if (in_clear)
        {
            context.ClearMarkers();
        }
        const tolva_uint32 childIndex = m_levels[level - 1].GetChildArrayIndex();
        if (MD_WALK_NONE == childIndex)
        {
            break;
        }
        // The parent level's cells begin where its level's block begins.
        std::size_t first = 0;
        // Sums the sizes of the levels above the parent: for level 2 that is level 0 alone, which
        // is where level 1's block starts.
        for (std::size_t before = 0; before + 1 < level; ++before)
        {
            first += m_levels[before].Size();
        }
        const MDBsonValue& child = m_values[first + childIndex];
        if (!child.m_present)
        {
            break;
        }
        const bool hasRow = context.Init(child.m_value);
        // With legacy arrays, a value that is not an array gives no row. Stopping here leaves
        // m_deepest at the last level that has an element, from which Move can go on.
        if (!hasRow || (m_legacyArrays && (BSON_TYPE_ARRAY != child.m_value.value_type)))
        {
            break;
        }
        m_deepest = static_cast<tolva_int32>(level);
    }
    return HasRowAtDeepestContext();
}

bool MDQueryContext::Move()
{
    // The first call for a document yields the single row of a plain table, and later calls return
    // false. For a virtual table it opens the first element of every level; if some level has
    // none, the search below goes on from the deepest one opened.
    if (m_newDocument)
    {
        m_newDocument = false;
        if (!IsMultiRow())
        {
            return true;
        }
        m_deepest = -1;
        if (InitializeChildren(1, false))
        {
            return true;
        }
    }
    if (!IsMultiRow() || (m_deepest < 0))
    {
        return false;
    }
    // Works like an odometer: the deepest level that can still step does so, and the levels below
    // it are opened afresh. If they cannot all be opened, the element has no row and the loop
    // tries the next. With three outer elements whose inner arrays are [1, 2], absent and [3], the
    // rows are 1, 2 and 3. Level 0 is never stepped, since SetRow replaces it.
    for (;;)
    {
        bool moved = false;
        for (tolva_int32 level = m_deepest; level >= 1; --level)
        {
            MDRowContext& context = m_levels[static_cast<std::size_t>(level)];
            context.ClearMarkers();
            if (context.Move())
            {
                m_deepest = level;
                moved = true;
                break;
            }
        }
        if (!moved)
        {
            // Keeps later calls returning false until SetRow starts another document.
            m_deepest = -1;
            return false;
        }
        if (InitializeChildren(static_cast<std::size_t>(m_deepest) + 1, true))
        {
            return true;
        }
    }
}

void MDQueryContext::ClearColumnMap()
{
    MD_LOG_ENTRANCE(m_logger, QUERY_CONTEXT_CLASS, "ClearColumnMap");
    // Levels and cells go together because the levels point into the cells. With the levels empty
    // and m_resolved false, Initialize and ResolveColumnMap do their work again for the next
    // cursor.
    m_columnMap.clear();
    m_levels.clear();
    m_lookups.clear();
    m_topLevelFields.clear();
    m_arrayValues.clear();
    m_values.clear();
    m_newDocument = true;
    m_resolved = false;
    m_deepest = -1;
}

} // namespace DocODBC
} // namespace Tolva
