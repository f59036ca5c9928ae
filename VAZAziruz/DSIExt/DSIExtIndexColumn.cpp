// One column of an index: the table's column, every question forwarded to it, and the column's order in the index.
#include "VAZAziruz/DSIExt/DSIExtIndexColumn.h"

#include "DSI/Client/ICollation.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace VAZAziruz {

// Presents a table column as an index column by handing each question to the wrapped column, so
// name, type, nullability and collation read the same through either. The sort order is kept
// beside it, and no forwarding method consults it. The constructor's assert is the one check of
// the column pointer; the methods dereference it as it is.
DSIExtIndexColumn::DSIExtIndexColumn(DSI::IColumn* in_column, ColumnSortOrder in_sortOrder)
    : m_column(in_column), m_sortOrder(in_sortOrder)
{
    TOLVA_ASSERT(in_column);
}

tolva_uint32 DSIExtIndexColumn::GetColumnSize()
{
    return m_column->GetColumnSize();
}

DSI::DSIColumnSearchable DSIExtIndexColumn::GetSearchable()
{
    return m_column->GetSearchable();
}

void DSIExtIndexColumn::GetLabel(Support::tolva_wstring& out_label)
{
    m_column->GetLabel(out_label);
}

void DSIExtIndexColumn::GetName(Support::tolva_wstring& out_name)
{
    m_column->GetName(out_name);
}

void DSIExtIndexColumn::GetTableName(Support::tolva_wstring& out_tableName)
{
    m_column->GetTableName(out_tableName);
}

void DSIExtIndexColumn::GetCatalogName(Support::tolva_wstring& out_catalogName)
{
    m_column->GetCatalogName(out_catalogName);
}

void DSIExtIndexColumn::GetSchemaName(Support::tolva_wstring& out_schemaName)
{
    m_column->GetSchemaName(out_schemaName);
}

Support::SqlTypeMetadata* DSIExtIndexColumn::GetMetadata()
{
    // Passes on the column's own pointer without copying what it points to.
    return m_column->GetMetadata();
}

const DSI::DSIColumnMetadata& DSIExtIndexColumn::GetColumnMetadata()
{
    return m_column->GetColumnMetadata();
}

DSI::DSIColumnUpdatable DSIExtIndexColumn::GetUpdatable()
{
    return m_column->GetUpdatable();
}

void DSIExtIndexColumn::LogColumn(Support::ILogger* in_log)
{
    TOLVA_ASSERT(in_log);
    m_column->LogColumn(in_log);
}

bool DSIExtIndexColumn::IsAutoUnique()
{
    return m_column->IsAutoUnique();
}

bool DSIExtIndexColumn::IsCaseSensitive()
{
    return m_column->IsCaseSensitive();
}

DSI::DSINullable DSIExtIndexColumn::IsNullable()
{
    return m_column->IsNullable();
}

bool DSIExtIndexColumn::IsUnnamed()
{
    return m_column->IsUnnamed();
}

bool DSIExtIndexColumn::IsSortable()
{
    // Tells whether the column can be sorted at all, not which way the index sorts it; m_sortOrder
    // has no part in the answer.
    return m_column->IsSortable();
}

DSI::DSICollatingCoercibility DSIExtIndexColumn::GetCollatingCoercibility()
{
    return m_column->GetCollatingCoercibility();
}

Support::SharedPtr<DSI::ICollation> DSIExtIndexColumn::GetCollation()
{
    return m_column->GetCollation();
}

Support::AutoPtr<Support::IHasher> DSIExtIndexColumn::CreateHasher(tolva_uint32 in_seed)
{
    // The seed goes through unchanged and the hasher is the one the table column makes, so nothing
    // about the index enters the hash. An empty result, for values that cannot be hashed, is
    // passed on too.
    return m_column->CreateHasher(in_seed);
}

} // namespace VAZAziruz
} // namespace Tolva
