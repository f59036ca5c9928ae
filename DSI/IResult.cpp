// One result set or row count.
#include "DSI/IResult.h"

#include "DSI/ExecutedSQLInfo.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/NumberCast.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Tolva {
namespace DSI {

// Adapts older result implementations to the newer call forms. The newer RetrieveData and
// GetRowCount each call their older namesake and translate its answer, so a subclass needs to
// override just one form of each pair. If neither is overridden, the older form throws.
bool IResult::RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                           tolva_signed_native in_maxSize)
{
    // A result that cannot give its cells: the fetch fails.
    TOLVA_THROW(InvalidOperationException(
        SupportError(TL_ERR_INVALID_OPR),
        std::vector<tolva_wstring>{tolva_wstring("RetrieveData"), tolva_wstring("IResult"), tolva_wstring("0")}));
}

tolva_int64 IResult::RetrieveData(tolva_uint16 in_column, SqlData& io_data, tolva_uint64 in_offset,
                                  tolva_signed_native in_maxSize)
{
    // The older form takes a signed offset, so one too large for that type throws here instead of
    // turning negative.
    const tolva_signed_native offset =
        tolva_number_cast_throw<tolva_signed_native>(in_offset, __func__, __FILE__, __LINE__);
    if (RetrieveData(in_column, &io_data, offset, in_maxSize))
    {
        // SQL_NO_TOTAL
        return -4;
    }
    // NULL and an empty value both give 0; the caller tells them apart with io_data.IsNull().
    return io_data.IsNull() ? 0 : static_cast<tolva_int64>(io_data.GetLength());
}

DirectCellReader IResult::GetDirectCellReader(tolva_uint16, const SqlTypeMetadata&)
{
    return DirectCellReader();
}

tolva_unsigned_native IResult::GetRowCount()
{
    TOLVA_THROW(InvalidOperationException(
        SupportError(TL_ERR_INVALID_OPR),
        std::vector<tolva_wstring>{tolva_wstring("GetRowCount"), tolva_wstring("IResult"), tolva_wstring("34")}));
}

bool IResult::GetRowCount(tolva_uint64& out_rowCount)
{
    // Asked first because the older GetRowCount may throw for a result without a count.
    if (!HasRowCount())
    {
        return false;
    }
    const tolva_unsigned_native count = GetRowCount();
    // The older form reports an unknown count as -1, which is the largest value in its unsigned
    // type. The test comes before the assignment so that out_rowCount never receives it.
    if (static_cast<tolva_unsigned_native>(-1) == count)
    {
        return false;
    }
    out_rowCount = count;
    return true;
}

const ExecutedSQLInfo& IResult::GetExecutedSQLInfo()
{
    return ExecutedSQLInfo::UNKNOWN_STATEMENT;
}

} // namespace DSI
} // namespace Tolva
