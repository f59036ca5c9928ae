// The forward-only base of a data store's tables. It keeps the row counter,
// the data-needed flags, an empty index list and an optional bookmark source,
// and leaves three duties to the data store: close the cursor, rewind, and
// step to the next row. Every cursor type but forward-only and every
// direction but next is refused.
#pragma once

#include "VAZAziruz/DSIExt/DSIExtIndexMetadataList.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class DSIExtSimpleResultSet : public DSIExtResultSet
{
public:
    // Back to before the first row; forgets the bookmark source.
    void CloseCursor() override;
    // Columns beyond those set so far read as not needed.
    void SetDataNeeded(tolva_uint16 in_column, bool in_dataNeeded) override;
    bool GetDataNeeded(tolva_uint16 in_column) override;
    bool RetrieveData(tolva_uint16 in_column, Support::SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize) override = 0;
    using DSIExtResultSet::RetrieveData;
    // DSI_FORWARD_ONLY only ("CursorTypeNotSupported").
    void SetCursorType(DSI::DSICursorType in_cursorType) override;
    // DSI_DIR_NEXT only ("ResultSetTraverseDirNotSupported"); the offset is
    // not read. With a bookmark source, the rows of its bookmarks in its
    // order, skipping bookmarks that no longer name a row.
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset) override;
    const IIndexMetadataList& GetIndexes() const override;
    // Refuses: the table has no indexes to open.
    Support::AutoPtr<DSIExtIndex> OpenIndex(const IUseableIndexMetadata* in_index, bool in_inBookmarkOrder,
                                            bool in_forBookmarks) override;
    void Reset() override;
    // Borrowed; a source on a table without bookmarks is refused and the
    // previous one kept. Null goes back to plain scanning.
    void SetBookmarkSource(DSIExtBookmarkSource* in_source) override;

    // Moves since the last rewind minus one: -1 before the first row.
    tolva_int64 GetCurrentRow() const { return m_currentRow; }

protected:
    DSIExtSimpleResultSet();
    ~DSIExtSimpleResultSet() override;

    void SetCurrentRow(tolva_int64 in_row) { m_currentRow = in_row; }

    // Release everything the scan holds.
    virtual void DoCloseCursor() = 0;
    // The next MoveToNextRow delivers the first row again.
    virtual void MoveToBeforeFirstRow() = 0;
    // True when a row is now current.
    virtual bool MoveToNextRow() = 0;

private:
    tolva_int64 m_currentRow;
    std::vector<tolva_byte> m_dataNeeded;
    DSIExtIndexMetadataList m_indexes;
    DSIExtBookmarkSource* m_bookmarkSource;
};

} // namespace VAZAziruz
} // namespace Tolva
