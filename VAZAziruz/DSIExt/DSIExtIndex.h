// An open index of a table, positioned on one entry at a time: the engine
// seeks it with a seek condition, steps through the entries that satisfy it
// and reads their columns in the index's own numbering. The implementing
// index points m_tableBookmark at the table row of the current entry as it
// moves.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class DSIExtSeekCondition;
class IBookmarkComparator;
class IUseableIndexMetadata;

class DSIExtIndex
{
public:
    virtual ~DSIExtIndex() {}

    virtual void Open() = 0;
    virtual void Close() = 0;
    // Deletes the current entry's row; refuses here.
    virtual void DeleteRow();
    virtual const IBookmarkComparator* GetBookmarkComparator() const = 0;
    virtual const IUseableIndexMetadata& GetMetadata() const = 0;
    // False past the last entry of the current seek.
    virtual bool MoveToNextRow() = 0;
    virtual void OnFinishDMLBatch();
    // The plain form, then io_result is emptied: no rows come back.
    virtual void OnFinishDMLBatch(Support::AutoPtr<DSI::IResult>& io_result);
    virtual void OnFinishRowUpdate();
    // Indexes are never the target of an insert batch: a broken invariant.
    virtual void OnStartDMLBatch(DSIExtResultSet::DMLType in_type, size_t in_rowCount);
    // Returned columns are refused (SEInvalidArgumentException).
    virtual void OnStartDMLBatch(DSIExtResultSet::DMLType in_type, size_t in_rowCount,
                                 const std::vector<tolva_uint16>& in_columns);
    virtual void OnStartRowUpdate();
    // As DSIExtResultSet::RetrieveData, in the index's column numbering.
    virtual bool RetrieveData(tolva_uint16 in_column, Support::SqlData* io_data, tolva_signed_native in_offset,
                              tolva_signed_native in_maxSize) = 0;
    // As DSIExtResultSet::WriteData; refuses here.
    virtual bool WriteData(tolva_uint16 in_column, Support::SqlData* in_data, tolva_signed_native in_offset,
                           bool in_isDefault);
    // Back before the first entry of the current seek.
    virtual void Reset() = 0;
    virtual bool CanProvideTableBookmarks() const = 0;
    // Whether a seek's entries come in the order of the bookmark comparator.
    virtual bool IsInBookmarkOrder() const = 0;
    // Before the first entry that satisfies the condition; null selects all.
    virtual void Seek(const DSIExtSeekCondition* in_condition) = 0;

    // Refuses when the current entry has no table bookmark.
    const tolva_byte* GetTableBookmark() const;

protected:
    DSIExtIndex() = default;

    const tolva_byte* m_tableBookmark = nullptr;

private:
    DSIExtIndex(const DSIExtIndex&) = delete;
    DSIExtIndex& operator=(const DSIExtIndex&) = delete;
};

} // namespace VAZAziruz
} // namespace Tolva
