// A column made of an SQL type and a column metadata record.
#include "DSI/Client/DSIColumn.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/Client/DSIClientLog.h"
#include "DSI/Client/DSIHasherFactory.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

// Answers the column interface from two records: the type gives the size and type name, the
// metadata record gives the names, flags and collation. The type is always owned, while the
// metadata record is either owned or kept alive by m_sharedColumnMetadata, and the destructor
// tells the cases apart by whether that pointer is empty. The constructors refuse a record without
// a collation, and since a destructor does not run for an object whose constructor throws, they
// free what they took over before throwing.
DSIColumn::DSIColumn(SqlTypeMetadata* in_metadata, DSIColumnMetadata* in_columnMetadata)
    : m_metadata(in_metadata), m_dsiColumnMetadata(in_columnMetadata)
{
    TOLVA_ASSERT(m_metadata);
    TOLVA_ASSERT(m_dsiColumnMetadata);
    if (m_dsiColumnMetadata->m_collation.IsNull())
    {
        delete m_metadata;
        delete m_dsiColumnMetadata;
        DSIClientErrors::ThrowInvalidArgument("DSIColumn", __LINE__);
    }
}

// Detach ends the AutoPtrs' ownership, so from there the constructor delegated to is the one that
// frees both records on failure.
DSIColumn::DSIColumn(AutoPtr<SqlTypeMetadata> in_metadata, AutoPtr<DSIColumnMetadata> in_columnMetadata)
    : DSIColumn(in_metadata.Detach(), in_columnMetadata.Detach())
{
}

// The const_cast only lets a shared record sit in the same member as an owned one; nothing here
// writes through it. Members are initialized in declaration order, so get() reads the pointer
// before the move empties it.
DSIColumn::DSIColumn(AutoPtr<SqlTypeMetadata> in_metadata, std::shared_ptr<const DSIColumnMetadata> in_columnMetadata)
    : m_metadata(in_metadata.Detach()),
      m_dsiColumnMetadata(const_cast<DSIColumnMetadata*>(in_columnMetadata.get())),
      m_sharedColumnMetadata(std::move(in_columnMetadata))
{
    TOLVA_ASSERT(m_metadata);
    TOLVA_ASSERT(m_dsiColumnMetadata);
    if (m_dsiColumnMetadata->m_collation.IsNull())
    {
        // Only the type is deleted by hand; the shared pointer member is already built and
        // releases its own reference when the constructor throws.
        delete m_metadata;
        DSIClientErrors::ThrowInvalidArgument("DSIColumn", __LINE__);
    }
}

DSIColumn::~DSIColumn()
{
    delete m_metadata;
    // A shared record may still serve other columns and is released by its shared pointer;
    // deleting it here would free it twice.
    if (nullptr == m_sharedColumnMetadata)
    {
        delete m_dsiColumnMetadata;
    }
}

tolva_uint32 DSIColumn::GetColumnSize()
{
    return m_metadata->GetColumnSize(m_dsiColumnMetadata->m_charOrBinarySize);
}

DSIColumnSearchable DSIColumn::GetSearchable()
{
    return m_dsiColumnMetadata->m_searchable;
}

void DSIColumn::GetLabel(tolva_wstring& out_label)
{
    out_label = m_dsiColumnMetadata->m_label;
}

// The record substitutes the plain name when it has no base name, so this can equal what GetName
// gives.
tolva_wstring DSIColumn::GetBaseName()
{
    return m_dsiColumnMetadata->GetBaseName();
}

void DSIColumn::GetName(tolva_wstring& out_name)
{
    out_name = m_dsiColumnMetadata->m_name;
}

tolva_wstring DSIColumn::GetBaseTableName()
{
    return m_dsiColumnMetadata->GetBaseTableName();
}

void DSIColumn::GetTableName(tolva_wstring& out_tableName)
{
    out_tableName = m_dsiColumnMetadata->m_tableName;
}

void DSIColumn::GetCatalogName(tolva_wstring& out_catalogName)
{
    out_catalogName = m_dsiColumnMetadata->m_catalogName;
}

void DSIColumn::GetSchemaName(tolva_wstring& out_schemaName)
{
    out_schemaName = m_dsiColumnMetadata->m_schemaName;
}

// The column keeps ownership: the pointer is valid only as long as the column and must not be
// deleted by the caller.
SqlTypeMetadata* DSIColumn::GetMetadata()
{
    return m_metadata;
}

const DSIColumnMetadata& DSIColumn::GetColumnMetadata()
{
    return *m_dsiColumnMetadata;
}

DSIColumnUpdatable DSIColumn::GetUpdatable()
{
    return m_dsiColumnMetadata->m_updatable;
}

void DSIColumn::LogColumn(ILogger* in_log)
{
    TOLVA_DSI_LOG_ENTRANCE(in_log, "DSIColumn", "LogColumn");
    // The name is an argument to "%s" and not the format itself, so a percent sign in a column
    // name is printed as it is.
    TOLVA_DSI_LOG_TRACE(in_log, "DSIColumn", "LogColumn", "%s",
                        ("\tName: " + m_dsiColumnMetadata->m_name.GetAsAnsiString(ENC_UTF8)).c_str());
    TOLVA_DSI_LOG_TRACE(in_log, "DSIColumn", "LogColumn", "%s",
                        ("\tType: " + m_metadata->GetTypeName().GetAsAnsiString(ENC_UTF8)).c_str());
}

bool DSIColumn::IsAutoUnique()
{
    return m_dsiColumnMetadata->m_autoUnique;
}

bool DSIColumn::IsCaseSensitive()
{
    return m_dsiColumnMetadata->m_caseSensitive;
}

DSINullable DSIColumn::IsNullable()
{
    return m_dsiColumnMetadata->m_nullable;
}

bool DSIColumn::IsUnnamed()
{
    return m_dsiColumnMetadata->m_unnamed;
}

bool DSIColumn::IsSortable()
{
    return m_dsiColumnMetadata->m_sortable;
}

DSICollatingCoercibility DSIColumn::GetCollatingCoercibility()
{
    return m_dsiColumnMetadata->m_collatingCoercibility;
}

SharedPtr<ICollation> DSIColumn::GetCollation()
{
    return m_dsiColumnMetadata->m_collation;
}

AutoPtr<IHasher> DSIColumn::CreateHasher(tolva_uint32 in_seed)
{
    return DSIHasherFactory::CreateHasher(*this, in_seed);
}

} // namespace DSI
} // namespace Tolva
