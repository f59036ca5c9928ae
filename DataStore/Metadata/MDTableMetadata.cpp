// One table of the data store's catalog: a collection's table or a virtual table of one of its arrays.
#include "DataStore/Metadata/MDTableMetadata.h"

#include "DataStore/Core/MDLog.h"
#include "DataStore/Metadata/MDElementAttributes.h"
#include "SchemaMap/SMDefinition.h"

namespace Tolva {
namespace DocODBC {

using TableAttrs = MDElementAttributes;

// Numbers a table's visible columns, caps how many it keeps and exchanges its attributes with
// schema-map tables. Hidden columns stay in m_columns without taking a result number, and
// MapColumns supplies the translation: for A, hidden B and C it yields 0 and 2. Those positions
// index m_columns, so they have to be mapped again after LimitColumns has dropped columns.
// CreateAttributes, LoadAttributes and WriteAttributes share attribute names as literals, which
// must stay in step.
void MDTableMetadata::MapColumns(std::vector<tolva_uint32>& out_positions) const
{
    out_positions.clear();
    for (size_t i = 0; i < m_columns.size(); ++i)
    {
        if (!m_columns[i].m_hidden)
        {
            out_positions.push_back(static_cast<tolva_uint32>(i));
        }
    }
}

void MDTableMetadata::LimitColumns(bool in_withJsonColumn, Support::ILogger* in_log)
{
    // 32767, or 32766 for a collection's table that also shows its whole-document column.
    const tolva_uint32 limit = MAX_RESULT_COLUMNS - ((in_withJsonColumn && !IsVirtual()) ? 1 : 0);
    tolva_uint64 visible = 0;
    size_t end = m_columns.size();
    for (size_t i = 0; i < m_columns.size(); ++i)
    {
        if (m_columns[i].m_hidden)
        {
            continue;
        }
        // The count is compared before it is raised, so the match falls on the first visible
        // column beyond the limit: after 32767 visible ones, the next sets the cut. The loop runs
        // on so that the warning can give the full count.
        if (limit == visible++)
        {
            end = (m_columns.size() == end) ? i : end;
        }
    }
    if (m_columns.size() == end)
    {
        return;
    }
    MD_LOG_WARNING(in_log, "MDTableMetadata", "LimitColumns",
                   "The table '%s' has %llu columns, more than the %u an ODBC result can number: only the first %u "
                   "are kept.",
                   m_dsiiName.c_str(), static_cast<unsigned long long>(visible), limit, limit);
    // Everything from the cut onward goes, hidden columns included; hidden columns before it stay.
    m_columns.erase(m_columns.begin() + static_cast<std::ptrdiff_t>(end), m_columns.end());
}

void MDTableMetadata::CreateAttributes(SchemaMap::SMDefinition& io_definition)
{
    io_definition.AddStandardTableAttributes();
    SchemaMap::SMAttributeDefinition sourceField("sourceField", "string", "Source Field");
    sourceField.m_isReadOnly = true;
    io_definition.AddTableAttribute(sourceField);
    SchemaMap::SMAttributeDefinition basalt("isBasaltTable", "boolean", "Basalt Table");
    basalt.m_isHidden = true;
    io_definition.AddTableAttribute(basalt);
}

void MDTableMetadata::LoadAttributes(const SchemaMap::SMTable& in_element)
{
    const TableAttrs::List& list = in_element.m_attributes;
    TableAttrs::ReadText(list, "dsiiName", m_dsiiName);
    TableAttrs::ReadText(list, "sourceName", m_sourceName);
    TableAttrs::ReadText(list, "parent", m_parent);
    TableAttrs::ReadFlag(list, "Hidden", m_hidden);
    TableAttrs::ReadFlag(list, "Read-Only", m_readOnly);
    TableAttrs::ReadText(list, "sourceField", m_sourceField);
    TableAttrs::ReadFlag(list, "isBasaltTable", m_isBasaltTable);
    // Has to follow the reading of "parent". IsVirtual, and through it the limit in LimitColumns,
    // depends on this value.
    m_virtualTableType = m_parent.empty() ? VirtualTableType::VT_REAL : VirtualTableType::VT_VIRTUAL_ARRAY;
}

void MDTableMetadata::WriteAttributes(SchemaMap::SMTable& io_element) const
{
    TableAttrs::List& list = io_element.m_attributes;
    TableAttrs::Set(list, "dsiiName", m_dsiiName);
    TableAttrs::Set(list, "sourceName", m_sourceName);
    TableAttrs::Set(list, "parent", m_parent);
    TableAttrs::SetFlag(list, "Hidden", m_hidden);
    TableAttrs::SetFlag(list, "Read-Only", m_readOnly);
    TableAttrs::Set(list, "sourceField", m_sourceField);
    TableAttrs::SetFlag(list, "isBasaltTable", m_isBasaltTable);
}

} // namespace DocODBC
} // namespace Tolva
