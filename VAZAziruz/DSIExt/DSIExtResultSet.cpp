// The table interface through which the engine reads and writes a data store's tables.
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

namespace Tolva {
namespace VAZAziruz {

// Matches IsBulkFetchSupported, which answers false; a table that overrides one needs the other as
// well.
tolva_unsigned_native DSIExtResultSet::BulkFetch(tolva_unsigned_native, const std::vector<DSI::IBulkProcessor*>&)
{
    SETHROW_INVALID_OPR("DSIExtResultSet", "BulkFetch");
}

DSI::ICellmark* DSIExtResultSet::MarkCell(tolva_uint16)
{
    return nullptr;
}

DSI::ResultType DSIExtResultSet::GetResultType()
{
    return DSI::RESULT_SET;
}

bool DSIExtResultSet::IsBulkFetchSupported(std::set<unsigned int>&)
{
    return false;
}

// The size is ignored, since the default table has no bulk fetch to use it.
void DSIExtResultSet::SetFetchRowsetSize(tolva_unsigned_native)
{
}

void DSIExtResultSet::AppendRow()
{
    SETHROW_INVALID_OPR("DSIExtResultSet", "AppendRow");
}

void DSIExtResultSet::CreateIndex(const Support::tolva_wstring&, std::vector<DSIExtIndexColumn>&,
                                  const Support::tolva_wstring&, bool)
{
    SETHROW_INVALID_OPR("DSIExtResultSet", "CreateIndex");
}

void DSIExtResultSet::DeleteRow()
{
    SETHROW_INVALID_OPR("DSIExtResultSet", "DeleteRow");
}

void DSIExtResultSet::DropIndex(const IIndexMetadata*)
{
    SETHROW_INVALID_OPR("DSIExtResultSet", "DropIndex");
}

void DSIExtResultSet::GetBookmark(tolva_byte*)
{
    SETHROW_INVALID_OPR("DSIExtResultSet", "GetBookmark");
}

// Goes with GetBookmark and GotoBookmark, which both throw here; a table with bookmarks overrides
// all three.
tolva_uint16 DSIExtResultSet::GetBookmarkSize()
{
    return 0;
}

bool DSIExtResultSet::GotoBookmark(const tolva_byte*)
{
    SETHROW_INVALID_OPR("DSIExtResultSet", "GotoBookmark");
}

bool DSIExtResultSet::IsOffsetSupported()
{
    return false;
}

// The batch and row notifications do nothing by default, so a table overrides only those it needs.
void DSIExtResultSet::OnFinishDMLBatch()
{
}

void DSIExtResultSet::OnFinishDMLBatch(Support::AutoPtr<DSI::IResult>& out_result)
{
    out_result.Attach(nullptr);
    // A virtual call: a table that overrides only the plain form is still told when a batch ends
    // through this one.
    OnFinishDMLBatch();
}

void DSIExtResultSet::OnFinishRowUpdate()
{
}

void DSIExtResultSet::OnStartDMLBatch(DMLType, size_t)
{
}

void DSIExtResultSet::OnStartDMLBatch(DMLType in_type, size_t in_rowCount, const std::vector<tolva_uint16>& in_columns)
{
    // Tested before the plain form is called, so a refused batch is not started: an empty list
    // passes on, while a list holding column 2 throws.
    if (!in_columns.empty())
    {
        SETHROW_INVALID_OPR("DSIExtResultSet", "OnStartDMLBatch");
    }
    OnStartDMLBatch(in_type, in_rowCount);
}

void DSIExtResultSet::OnStartRowUpdate()
{
}

// Throws instead of returning SE_INVALID_COLUMN_NUMBER, so a result set that replaces a table must
// override this even if it lacks some columns.
tolva_uint16 DSIExtResultSet::ResolveColumn(Support::SharedPtr<DSIExtResultSet>, tolva_uint16)
{
    SETHROW_INVALID_OPR("DSIExtResultSet", "ResolveColumn");
}

bool DSIExtResultSet::WriteData(tolva_uint16, Support::SqlData*, tolva_signed_native, bool)
{
    SETHROW_INVALID_OPR("DSIExtResultSet", "WriteData");
}

} // namespace VAZAziruz
} // namespace Tolva
