// An open index of a table, positioned on one entry at a time: the engine seeks it with a seek condition.
#include "VAZAziruz/DSIExt/DSIExtIndex.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

namespace Tolva {
namespace VAZAziruz {

// Supplies an index's default behaviour for changing rows: deleting and writing throw, while the
// batch and row-update hooks do nothing beyond their checks. The longer forms of the batch hooks
// call the short ones, so an index that overrides a short form is reached through both.
void DSIExtIndex::DeleteRow()
{
    SETHROW_INVALID_OPR("DSIExtIndex", "DeleteRow");
}

void DSIExtIndex::OnFinishDMLBatch()
{
}

void DSIExtIndex::OnFinishDMLBatch(Support::AutoPtr<DSI::IResult>& io_result)
{
    OnFinishDMLBatch();
    io_result.Attach(nullptr);
}

void DSIExtIndex::OnFinishRowUpdate()
{
}

void DSIExtIndex::OnStartDMLBatch(DSIExtResultSet::DMLType in_type, size_t)
{
    TOLVA_ASSERT(DSIExtResultSet::DML_INSERT != in_type);
}

void DSIExtIndex::OnStartDMLBatch(DSIExtResultSet::DMLType in_type, size_t in_rowCount,
                                  const std::vector<tolva_uint16>& in_columns)
{
    // Tested before the batch starts, so a refused call never reaches the short form.
    if (!in_columns.empty())
    {
        SETHROW_INVALID_ARG("DSIExtIndex");
    }
    OnStartDMLBatch(in_type, in_rowCount);
}

void DSIExtIndex::OnStartRowUpdate()
{
}

bool DSIExtIndex::WriteData(tolva_uint16, Support::SqlData*, tolva_signed_native, bool)
{
    SETHROW_INVALID_OPR("DSIExtIndex", "WriteData");
}

const tolva_byte* DSIExtIndex::GetTableBookmark() const
{
    // Until the implementing index points the member at a row, asking throws instead of handing
    // out null.
    if (nullptr == m_tableBookmark)
    {
        SETHROW_INVALID_OPR("DSIExtIndex", "GetTableBookmark");
    }
    return m_tableBookmark;
}

} // namespace VAZAziruz
} // namespace Tolva
