// The output column a correlation column list puts in place of a named relation's own column.
#include "VAZAziruz/AETree/Relational/AERenamedColumn.h"

#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/IHasher.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Presents a column of a named relation under a new name while leaving its other properties to the
// base column. The constructor takes ownership of a metadata object and writes the new name into
// it, so the name, the label and the column metadata agree. Other queries are forwarded to the
// base column, which is found through the relation by position.
AERenamedColumn::AERenamedColumn(const AENamedRelationalExpr& in_relation, tolva_uint16 in_position,
                                 const tolva_wstring& in_name, AutoPtr<DSIColumnMetadata> in_metadata)
    : m_relation(in_relation), m_position(in_position), m_name(in_name), m_columnMetadata(in_metadata)
{
    // The metadata must be present, since the next lines write through it and GetColumnMetadata
    // later dereferences it.
    TOLVA_ASSERT(!m_columnMetadata.IsNull());
    m_columnMetadata->m_label = in_name;
    m_columnMetadata->m_name = in_name;
}

IColumn* AERenamedColumn::GetBaseColumn() const
{
    // The base column is looked up on every call and not kept, so the relation must still be able
    // to answer for m_position whenever a forwarded query is made.
    return m_relation.GetBaseColumn(m_position);
}

tolva_uint32 AERenamedColumn::GetColumnSize()
{
    return GetBaseColumn()->GetColumnSize();
}

DSIColumnSearchable AERenamedColumn::GetSearchable()
{
    return GetBaseColumn()->GetSearchable();
}

void AERenamedColumn::GetLabel(tolva_wstring& out_label)
{
    out_label = m_name;
}

tolva_wstring AERenamedColumn::GetBaseName()
{
    // Renaming does not reach the base name: a column renamed to x answers x from GetName and
    // GetLabel, but here still gives what its base column reports.
    return GetBaseColumn()->GetBaseName();
}

void AERenamedColumn::GetName(tolva_wstring& out_name)
{
    out_name = m_name;
}

tolva_wstring AERenamedColumn::GetBaseTableName()
{
    return GetBaseColumn()->GetBaseTableName();
}

void AERenamedColumn::GetTableName(tolva_wstring& out_tableName)
{
    GetBaseColumn()->GetTableName(out_tableName);
}

void AERenamedColumn::GetCatalogName(tolva_wstring& out_catalogName)
{
    GetBaseColumn()->GetCatalogName(out_catalogName);
}

void AERenamedColumn::GetSchemaName(tolva_wstring& out_schemaName)
{
    GetBaseColumn()->GetSchemaName(out_schemaName);
}

SqlTypeMetadata* AERenamedColumn::GetMetadata()
{
    // The type comes from the base column, unlike GetColumnMetadata, which answers from the object
    // held here.
    return GetBaseColumn()->GetMetadata();
}

const DSIColumnMetadata& AERenamedColumn::GetColumnMetadata()
{
    return *m_columnMetadata;
}

DSIColumnUpdatable AERenamedColumn::GetUpdatable()
{
    return GetBaseColumn()->GetUpdatable();
}

void AERenamedColumn::LogColumn(ILogger* in_log)
{
    GetBaseColumn()->LogColumn(in_log);
}

bool AERenamedColumn::IsAutoUnique()
{
    return GetBaseColumn()->IsAutoUnique();
}

bool AERenamedColumn::IsCaseSensitive()
{
    return GetBaseColumn()->IsCaseSensitive();
}

DSINullable AERenamedColumn::IsNullable()
{
    return GetBaseColumn()->IsNullable();
}

bool AERenamedColumn::IsUnnamed()
{
    // The answer is fixed, so a base column that has no name of its own still counts as named once
    // it is renamed.
    return false;
}

bool AERenamedColumn::IsSortable()
{
    return GetBaseColumn()->IsSortable();
}

DSICollatingCoercibility AERenamedColumn::GetCollatingCoercibility()
{
    return GetBaseColumn()->GetCollatingCoercibility();
}

SharedPtr<ICollation> AERenamedColumn::GetCollation()
{
    return GetBaseColumn()->GetCollation();
}

AutoPtr<IHasher> AERenamedColumn::CreateHasher(tolva_uint32 in_seed)
{
    return GetBaseColumn()->CreateHasher(in_seed);
}
