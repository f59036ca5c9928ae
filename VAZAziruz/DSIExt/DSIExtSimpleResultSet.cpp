// The forward-only base of a data store's tables.
#include "VAZAziruz/DSIExt/DSIExtSimpleResultSet.h"

#include "DSI/Client/DSIClientErrors.h"
#include "VAZAziruz/DSIExt/DSIExtBookmarkSource.h"
#include "VAZAziruz/DSIExt/DSIExtIndex.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

namespace Tolva {
namespace VAZAziruz {

// Drives a forward-only scan in one of two ways: plain stepping through MoveToNextRow, or
// following a borrowed bookmark source through GotoBookmark. Move, Reset and CloseCursor all
// depend on m_bookmarkSource, which is null for plain stepping. The row counter starts at -1 and
// follows calls to Move, not positions in the table.
DSIExtSimpleResultSet::DSIExtSimpleResultSet() : m_currentRow(-1), m_indexes(false), m_bookmarkSource(nullptr)
{
}

DSIExtSimpleResultSet::~DSIExtSimpleResultSet() = default;

void DSIExtSimpleResultSet::CloseCursor()
{
    m_currentRow = -1;
    // Borrowed, so it is let go without being deleted.
    m_bookmarkSource = nullptr;
    DoCloseCursor();
}

void DSIExtSimpleResultSet::SetDataNeeded(tolva_uint16 in_column, bool in_dataNeeded)
{
    if (in_column >= m_dataNeeded.size())
    {
        // Grows just far enough: with 2 flags kept, setting column 4 makes 5, and columns 2 and 3
        // read as not needed.
        m_dataNeeded.resize(static_cast<size_t>(in_column) + 1, 0);
    }
    m_dataNeeded[in_column] = in_dataNeeded ? 1 : 0;
}

bool DSIExtSimpleResultSet::GetDataNeeded(tolva_uint16 in_column)
{
    return (in_column < m_dataNeeded.size()) && (0 != m_dataNeeded[in_column]);
}

void DSIExtSimpleResultSet::SetCursorType(DSI::DSICursorType in_cursorType)
{
    if (DSI::DSI_FORWARD_ONLY != in_cursorType)
    {
        DSI::DSIClientErrors::ThrowCursorTypeNotSupported(in_cursorType);
    }
}

bool DSIExtSimpleResultSet::Move(DSI::DSIDirection in_direction, tolva_signed_native)
{
    if (DSI::DSI_DIR_NEXT != in_direction)
    {
        DSI::DSIClientErrors::ThrowDirectionNotSupported(in_direction);
    }
    // Counts before a row is found, so after 3 rows the Move that returns false leaves 3. Skipped
    // bookmarks do not count.
    ++m_currentRow;
    if (nullptr == m_bookmarkSource)
    {
        return MoveToNextRow();
    }
    while (m_bookmarkSource->MoveNext())
    {
        if (GotoBookmark(m_bookmarkSource->GetBookmark()))
        {
            return true;
        }
    }
    return false;
}

const IIndexMetadataList& DSIExtSimpleResultSet::GetIndexes() const
{
    return m_indexes;
}

Support::AutoPtr<DSIExtIndex> DSIExtSimpleResultSet::OpenIndex(const IUseableIndexMetadata*, bool, bool)
{
    SETHROW_INVALID_OPR("DSIExtSimpleResultSet", "OpenIndex");
}

void DSIExtSimpleResultSet::Reset()
{
    // Only the source is rewound here; the data store's own position is left alone, since
    // GotoBookmark sets it.
    if (nullptr != m_bookmarkSource)
    {
        m_bookmarkSource->Reset();
    }
    else
    {
        MoveToBeforeFirstRow();
    }
    m_currentRow = -1;
}

void DSIExtSimpleResultSet::SetBookmarkSource(DSIExtBookmarkSource* in_source)
{
    // Null passes without the size check, so going back to plain scanning always works. Neither
    // the counter nor any position changes here.
    if ((nullptr != in_source) && (0 == GetBookmarkSize()))
    {
        SETHROW_INVALID_OPR("DSIExtSimpleResultSet", "SetBookmarkSource");
    }
    m_bookmarkSource = in_source;
}

} // namespace VAZAziruz
} // namespace Tolva
