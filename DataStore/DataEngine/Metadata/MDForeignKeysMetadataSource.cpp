// SQLForeignKeys from the connection's catalog.
#include "DataStore/DataEngine/Metadata/MDForeignKeysMetadataSource.h"

#include "DataStore/Metadata/MDMetadata.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/DSIExtMetadataOutput.h"

#include <sqlext.h>

namespace Tolva {
namespace DocODBC {

using DSI::DSIMetadataRestrictions;
using Support::tolva_wstring;
using VAZAziruz::DSIExtMetadataOutput;

namespace {

// The restriction when present, else the fallback's.
tolva_wstring ForeignKeysRestriction(const DSIMetadataRestrictions& in_restrictions,
                                     DSI::DSIOutputMetadataColumnTag in_tag,
                                     DSI::DSIOutputMetadataColumnTag in_fallbackTag)
{
    // Only a null value gives way to the fallback; an empty value that the caller gave is returned
    // as it is.
    const tolva_wstring value = DSIExtMetadataOutput::RestrictionOf(in_restrictions, in_tag);
    return value.IsNull() ? DSIExtMetadataOutput::RestrictionOf(in_restrictions, in_fallbackTag) : value;
}

} // namespace

// Only the starting state is set here; rows are found lazily. Move takes child tables from m_walk,
// FindParentTable loads the columns of the child and its ancestor, and GetMetadata reads the pair
// of columns Move stopped at. The catalog is kept by reference, so it must outlive this source.
MDForeignKeysMetadataSource::MDForeignKeysMetadataSource(const DSIMetadataRestrictions& in_restrictions,
                                                         bool in_filterAsIdentifier, const MDMetadata& in_catalog)
    : DSI::DSIMetadataSource(in_restrictions), m_catalog(in_catalog), m_walk(in_catalog), m_nextChild(0),
      m_matchedParent(0), m_keySequence(0), m_tablePrepared(false)
{
    // m_parentRestriction stays null on this path too, so FindParentTable turns no ancestor away
    // by its name.
    if (in_filterAsIdentifier)
    {
        return;
    }
    // The walk goes over child tables, so it is narrowed by the foreign-key table name. When only
    // a primary-key table is named, each table of the databases walked is still tried as a child,
    // and FindParentTable drops those with another ancestor.
    m_walk.Restrict(ForeignKeysRestriction(in_restrictions, DSI::DSI_FOREIGN_KEY_CATALOG_NAME_COLUMN_TAG,
                                           DSI::DSI_PRIMARY_KEY_CATALOG_NAME_COLUMN_TAG),
                    DSIExtMetadataOutput::RestrictionOf(in_restrictions, DSI::DSI_FOREIGN_KEY_TABLE_NAME_COLUMN_TAG));
    const tolva_wstring parent =
        DSIExtMetadataOutput::RestrictionOf(in_restrictions, DSI::DSI_PRIMARY_KEY_TABLE_NAME_COLUMN_TAG);
    // An empty name leaves m_parentRestriction null, which FindParentTable takes as no
    // restriction. If it were stored, it would be compared with every ancestor's name.
    if (!parent.IsEmpty())
    {
        m_parentRestriction = parent;
    }
}

MDForeignKeysMetadataSource::~MDForeignKeysMetadataSource()
{
}

// The cleared walk has nothing left, so a later Move returns false. The parent's name must be
// reset together with m_parentColumns, or FindParentTable would take the emptied list for that
// table's loaded columns.
void MDForeignKeysMetadataSource::CloseCursor()
{
    m_walk.Clear();
    m_parentColumns.clear();
    m_childColumns.clear();
    m_parentRestriction = tolva_wstring();
    m_parentDatabase = tolva_wstring();
    m_parentName = tolva_wstring();
    m_nextChild = 0;
    m_tablePrepared = false;
}

bool MDForeignKeysMetadataSource::FindParentTable(const tolva_wstring& in_database, const tolva_wstring& in_table)
{
    MDTableMetadata child;
    // The walk hands on a restricted table name without looking it up, so this is where a name
    // unknown in the database is dropped. An empty m_parent marks a table that is not virtual.
    if (!m_catalog.FindTable(in_database, in_table, child) || child.m_parent.empty())
    {
        return false;
    }
    MDTableName ancestor;
    if (!m_catalog.GetParentTable(in_database, in_table, ancestor))
    {
        return false;
    }
    if (!m_parentRestriction.IsNull() && !m_parentRestriction.IsEqual(ancestor.m_table, true))
    {
        return false;
    }
    // Tables of two databases may share a name: the loaded columns are
    // reused only for the same table of the same database.
    const bool loaded = !m_parentName.IsNull() && m_parentName.IsEqual(ancestor.m_table, true) &&
                        m_parentDatabase.IsEqual(ancestor.m_catalog, true);
    // Child tables that follow each other under one ancestor share a single load of its columns.
    if (!loaded)
    {
        MDTableMetadata parent;
        if (!m_catalog.FindTable(ancestor.m_catalog, ancestor.m_table, parent))
        {
            return false;
        }
        m_parentColumns.swap(parent.m_columns);
        // The names change only after the lookup succeeded, so they keep describing what
        // m_parentColumns holds even when an ancestor can't be found.
        m_parentDatabase = ancestor.m_catalog;
        m_parentName = ancestor.m_table;
    }
    m_childColumns.swap(child.m_columns);
    return true;
}

// Each call resumes at m_nextChild and stops at the next child column that has a partner in the
// ancestor. When the columns run out it goes on to the next table, so one call may pass over many
// tables.
bool MDForeignKeysMetadataSource::Move(DSI::DSIDirection in_direction, tolva_signed_native)
{
    DSIExtMetadataOutput::CheckForwardMove(in_direction);
    for (;;)
    {
        while (m_tablePrepared && (m_nextChild < m_childColumns.size()))
        {
            const MDColumnMetadata& child = m_childColumns[m_nextChild++];
            if (!child.m_foreignKey || child.m_hidden)
            {
                continue;
            }
            for (size_t parent = 0; parent < m_parentColumns.size(); ++parent)
            {
                const MDColumnMetadata& candidate = m_parentColumns[parent];
                // The first visible ancestor column with the same key type and source wins, so a
                // child column gives at most one row. One without a partner gives no row and uses
                // up no number: if the first of two foreign-key columns has none, the second is
                // numbered 1.
                if ((candidate.m_keyType == child.m_keyType) && (candidate.m_sourceName == child.m_sourceName) &&
                    !candidate.m_hidden)
                {
                    m_matchedParent = parent;
                    ++m_keySequence;
                    return true;
                }
            }
        }
        // The old table is dropped before the walk moves on, so that after the last table no
        // current row remains and further calls return false again.
        m_tablePrepared = false;
        m_childColumns.clear();
        m_nextChild = 0;
        if (!m_walk.NextTable())
        {
            return false;
        }
        if (FindParentTable(m_walk.GetDatabase(), m_walk.GetTable()))
        {
            m_tablePrepared = true;
            // Numbering restarts for each child table; the increment before the return gives its
            // first row 1.
            m_keySequence = 0;
        }
    }
}

bool MDForeignKeysMetadataSource::GetMetadata(DSI::DSIOutputMetadataColumnTag in_columnTag, Support::SqlData* io_data,
                                              tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    // A current row exists only after Move returned true, and the indexes below rely on it.
    TOLVA_ASSERT(m_tablePrepared && (m_nextChild > 0) && (m_matchedParent < m_parentColumns.size()));
    switch (in_columnTag)
    {
        // Both catalog columns report the database of the child table being walked.
        case DSI::DSI_PRIMARY_KEY_CATALOG_NAME_COLUMN_TAG:
        case DSI::DSI_FOREIGN_KEY_CATALOG_NAME_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(m_walk.GetDatabase(), io_data, in_offset, in_maxSize);
        case DSI::DSI_PRIMARY_KEY_TABLE_NAME_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(m_parentName, io_data, in_offset, in_maxSize);
        case DSI::DSI_PRIMARY_KEY_COLUMN_NAME_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(
                tolva_wstring::CreateFromUTF8(m_parentColumns[m_matchedParent].m_dsiiName), io_data, in_offset,
                in_maxSize);
        case DSI::DSI_FOREIGN_KEY_TABLE_NAME_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(m_walk.GetTable(), io_data, in_offset, in_maxSize);
        case DSI::DSI_FOREIGN_KEY_COLUMN_NAME_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(tolva_wstring::CreateFromUTF8(m_childColumns[m_nextChild - 1].m_dsiiName),
                                              io_data, in_offset, in_maxSize);
        case DSI::DSI_KEY_SEQ_COLUMN_TAG:
            return DSIExtMetadataOutput::Int16(static_cast<tolva_int16>(m_keySequence), io_data);
        case DSI::DSI_DEFERRABILITY_COLUMN_TAG: return DSIExtMetadataOutput::Int16(SQL_NOT_DEFERRABLE, io_data);
        case DSI::DSI_PRIMARY_KEY_SCHEMA_NAME_COLUMN_TAG:
        case DSI::DSI_PRIMARY_KEY_NAME_COLUMN_TAG:
        case DSI::DSI_FOREIGN_KEY_SCHEMA_NAME_COLUMN_TAG:
        case DSI::DSI_FOREIGN_KEY_UPDATE_RULE_COLUMN_TAG:
        case DSI::DSI_FOREIGN_KEY_DELETE_RULE_COLUMN_TAG:
        // Keys carry no names, schemas or update and delete rules here, so these columns are null.
        case DSI::DSI_FOREIGN_KEY_NAME_COLUMN_TAG: return DSIExtMetadataOutput::Null(io_data);
        // A tag not listed leaves io_data untouched.
        default: return false;
    }
}

} // namespace DocODBC
} // namespace Tolva
