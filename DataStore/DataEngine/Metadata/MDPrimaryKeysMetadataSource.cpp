// SQLPrimaryKeys from the connection's catalog: for each table walked.
#include "DataStore/DataEngine/Metadata/MDPrimaryKeysMetadataSource.h"

#include "DataStore/Metadata/MDMetadata.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/DSIExtMetadataOutput.h"

namespace Tolva {
namespace DocODBC {

using Support::tolva_wstring;
using VAZAziruz::DSIExtMetadataOutput;

// No table is read yet: Move loads the columns of one table at a time, and GetMetadata reads the
// column it stopped at. The catalog is held by reference and must outlive this source.
MDPrimaryKeysMetadataSource::MDPrimaryKeysMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions,
                                                         bool in_filterAsIdentifier, const MDMetadata& in_catalog)
    : DSI::DSIMetadataSource(in_restrictions), m_catalog(in_catalog), m_walk(in_catalog), m_nextColumn(0),
      m_keySequence(0)
{
    if (!in_filterAsIdentifier)
    {
        m_walk.Restrict(
            DSIExtMetadataOutput::RestrictionOf(in_restrictions, DSI::DSI_PRIMARY_KEY_CATALOG_NAME_COLUMN_TAG),
            DSIExtMetadataOutput::RestrictionOf(in_restrictions, DSI::DSI_PRIMARY_KEY_TABLE_NAME_COLUMN_TAG));
    }
}

MDPrimaryKeysMetadataSource::~MDPrimaryKeysMetadataSource()
{
}

// With the columns gone and the walk cleared, a later Move returns false.
void MDPrimaryKeysMetadataSource::CloseCursor()
{
    m_walk.Clear();
    m_columns.clear();
    m_nextColumn = 0;
}

bool MDPrimaryKeysMetadataSource::Move(DSI::DSIDirection in_direction, tolva_signed_native)
{
    DSIExtMetadataOutput::CheckForwardMove(in_direction);
    for (;;)
    {
        while (m_nextColumn < m_columns.size())
        {
            // The index moves on for skipped columns as well, so the next call resumes behind the
            // last one examined.
            const MDColumnMetadata& column = m_columns[m_nextColumn++];
            // A hidden column is no column of the table's result, so it is no key of it either.
            if ((KeyType::KEY_NONE != column.m_keyType) && !column.m_hidden)
            {
                // Only columns that become rows are counted, so the numbers have no gaps: a key, a
                // plain column, a hidden key and another key give two rows, 1 and 2.
                ++m_keySequence;
                return true;
            }
        }
        // Emptied before the walk goes on, so that no current row is left when it ends.
        m_columns.clear();
        m_nextColumn = 0;
        if (!m_walk.NextTable())
        {
            return false;
        }
        MDTableMetadata table;
        // A table named by the caller may not exist in the database walked; it is passed over
        // without an error.
        if (m_catalog.FindTable(m_walk.GetDatabase(), m_walk.GetTable(), table))
        {
            m_columns.swap(table.m_columns);
            m_keySequence = 0;
        }
    }
}

bool MDPrimaryKeysMetadataSource::GetMetadata(DSI::DSIOutputMetadataColumnTag in_columnTag, Support::SqlData* io_data,
                                              tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    // Holds only after Move returned true; the current column is the one before m_nextColumn.
    TOLVA_ASSERT((m_nextColumn > 0) && (m_nextColumn <= m_columns.size()));
    switch (in_columnTag)
    {
        case DSI::DSI_PRIMARY_KEY_CATALOG_NAME_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(m_walk.GetDatabase(), io_data, in_offset, in_maxSize);
        case DSI::DSI_PRIMARY_KEY_TABLE_NAME_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(m_walk.GetTable(), io_data, in_offset, in_maxSize);
        case DSI::DSI_PRIMARY_KEY_COLUMN_NAME_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(tolva_wstring::CreateFromUTF8(m_columns[m_nextColumn - 1].m_dsiiName),
                                              io_data, in_offset, in_maxSize);
        case DSI::DSI_KEY_SEQ_COLUMN_TAG:
            return DSIExtMetadataOutput::Int16(static_cast<tolva_int16>(m_keySequence), io_data);
        case DSI::DSI_PRIMARY_KEY_SCHEMA_NAME_COLUMN_TAG:
        // Neither a schema nor a key name is kept for a table, so both are null.
        case DSI::DSI_PRIMARY_KEY_NAME_COLUMN_TAG: return DSIExtMetadataOutput::Null(io_data);
        default: return false;
    }
}

} // namespace DocODBC
} // namespace Tolva
