// The base of results that carry only a row count: every cursor and data operation fails.
#include "DSI/Client/DSIRowCountResult.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/Exceptions/DSIException.h"
#include "Support/Exceptions/TolvaThrow.h"

namespace Tolva {
namespace DSI {

namespace {

// Stands in for the row-walking half of a result that has no rows. Cursor and data calls end in
// this one helper, while bulk fetching and cellmarking raise their own errors through
// DSIClientErrors. Three questions are answered instead of refused: the result type, the select
// columns and bulk fetch support. Since even CloseCursor throws, a caller has to look at
// GetResultType before it treats a result as a cursor. The count itself is left to a subclass.
[[noreturn]] void ThrowRowCountResultOperation()
{
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR,
                             tolva_wstring("CannotPerformCursorOrDataRetrievalOperationOnRowCountResult")));
}

} // namespace

tolva_unsigned_native DSIRowCountResult::BulkFetch(tolva_unsigned_native, const std::vector<IBulkProcessor*>&)
{
    DSIClientErrors::ThrowFuncNotSupported();
}

void DSIRowCountResult::CloseCursor()
{
    ThrowRowCountResultOperation();
}

void DSIRowCountResult::SetDataNeeded(tolva_uint16, bool)
{
    ThrowRowCountResultOperation();
}

bool DSIRowCountResult::GetDataNeeded(tolva_uint16)
{
    // No return value is needed here: the helper is [[noreturn]], so control never comes back.
    ThrowRowCountResultOperation();
}

bool DSIRowCountResult::RetrieveData(tolva_uint16, SqlData*, tolva_signed_native, tolva_signed_native)
{
    ThrowRowCountResultOperation();
}

void DSIRowCountResult::SetCursorType(DSICursorType)
{
    ThrowRowCountResultOperation();
}

void DSIRowCountResult::SetFetchRowsetSize(tolva_unsigned_native)
{
    ThrowRowCountResultOperation();
}

bool DSIRowCountResult::Move(DSIDirection, tolva_signed_native)
{
    ThrowRowCountResultOperation();
}

ICellmark* DSIRowCountResult::MarkCell(tolva_uint16)
{
    DSIClientErrors::ThrowCellmarkingNotSupported();
}

ResultType DSIRowCountResult::GetResultType()
{
    return ROW_COUNT;
}

IColumns* DSIRowCountResult::GetSelectColumns()
{
    // Null rather than an empty list, so callers must test the pointer before asking for a column
    // count.
    return nullptr;
}

bool DSIRowCountResult::IsBulkFetchSupported(std::set<unsigned int>&)
{
    return false;
}

} // namespace DSI
} // namespace Tolva
