// The table types of SQLTables: "TABLE", "SYSTEM TABLE", "VIEW" unless given others.
#include "DSI/Client/DSITableTypeOnlyMetadataSource.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/DSITypeUtilities.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

// Serves a fixed list of table types as metadata rows, one type per row. Move walks an iterator
// over the object's own copy of the list, and GetMetadata reads the type the iterator stands on. A
// call to Move that returned true must therefore come before each first read of a row. This
// constructor only supplies the default list and delegates to the other one.
DSITableTypeOnlyMetadataSource::DSITableTypeOnlyMetadataSource(const DSIMetadataRestrictions& in_restrictions)
    : DSITableTypeOnlyMetadataSource(
          in_restrictions, {tolva_wstring("TABLE"), tolva_wstring("SYSTEM TABLE"), tolva_wstring("VIEW")})
{
}

// The iterator points into the member copy, not into in_types, so the caller's vector may go away.
// m_tableTypes has to stay declared before m_rowItr, as members are initialised in that order.
DSITableTypeOnlyMetadataSource::DSITableTypeOnlyMetadataSource(const DSIMetadataRestrictions& in_restrictions,
                                                               const std::vector<tolva_wstring>& in_types)
    : DSIMetadataSource(in_restrictions), m_hasStartedFetch(false), m_tableTypes(in_types),
      m_rowItr(m_tableTypes.begin())
{
}

void DSITableTypeOnlyMetadataSource::CloseCursor()
{
    // The iterator may stay where it is: clearing the flag makes the next Move reset it, and until
    // then GetMetadata asserts.
    m_hasStartedFetch = false;
}

bool DSITableTypeOnlyMetadataSource::GetMetadata(DSIOutputMetadataColumnTag in_columnTag, SqlData* in_data,
                                                 tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    if (DSI_TABLE_TYPE_COLUMN_TAG != in_columnTag)
    {
        DSIClientErrors::ThrowInvalidColumnNum(in_columnTag);
    }
    // Read only while on a row.
    TOLVA_ASSERT(m_hasStartedFetch && (m_tableTypes.end() != m_rowItr));
    return DSITypeUtilities::OutputWVarCharStringData(*m_rowItr, in_data, in_offset, in_maxSize);
}

bool DSITableTypeOnlyMetadataSource::Move(DSIDirection in_direction, tolva_signed_native)
{
    if (DSI_DIR_NEXT != in_direction)
    {
        DSIClientErrors::ThrowDirectionNotSupported(in_direction);
    }
    // The first Move goes to the first type without advancing. With three types, Move returns true
    // three times and then false.
    if (!m_hasStartedFetch)
    {
        m_hasStartedFetch = true;
        m_rowItr = m_tableTypes.begin();
    }
    else if (m_tableTypes.end() != m_rowItr)
    {
        // Reached only before the end, so further calls past the last row keep returning false and
        // never increment an end iterator.
        ++m_rowItr;
    }
    return m_tableTypes.end() != m_rowItr;
}

} // namespace DSI
} // namespace Tolva
