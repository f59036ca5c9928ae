// The refusals and the length rewriting that every bulk converter shares.
#include "DSI/BulkConversion/SqlToCBulkConverterErrors.h"

#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/SourceToStr.h"
#include "Support/TypedDataWrapper/CvtLength.h"
#include "Support/UnalignedAccess.h"

#include <vector>

namespace Tolva {
namespace DSI {

using namespace Tolva::Support;

// Refuses segment kinds a bulk converter cannot read and rewrites coded lengths in place. The row
// cursor's Open raises the first refusal and the default ConvertCustom the second. Convert calls
// ToODBCLengths only after a custom conversion whose lengths are not yet in the ODBC conventions.
void SqlToCBulkConverterErrors::ThrowUnknownStrategy()
{
    std::vector<tolva_wstring> params;
    params.push_back(tolva_wstring(__FILE__));
    params.push_back(tolva_wstring(Support::Impl::SourceToStr(__LINE__)));
    TOLVA_THROW(InvalidArgumentException(SupportError(TL_ERR_INVALID_ARG), params));
}

void SqlToCBulkConverterErrors::ThrowCustomStrategy()
{
    std::vector<tolva_wstring> params;
    // This message takes the name of the refused operation ahead of the file and line.
    params.push_back(tolva_wstring("SqlToCBulkConverter::ConvertCustom"));
    params.push_back(tolva_wstring(__FILE__));
    params.push_back(tolva_wstring(Support::Impl::SourceToStr(__LINE__)));
    TOLVA_THROW(InvalidOperationException(SupportError(TL_ERR_INVALID_OPR), params));
}

void SqlToCBulkConverterErrors::ToODBCLengths(tolva_signed_native* io_lengths, tolva_signed_native in_stride,
                                              tolva_unsigned_native in_count)
{
    // in_stride counts bytes, hence the byte pointer: with a stride of 24, row 2 is read at byte
    // 48. A stride may leave cells misaligned, so they are loaded and stored unaligned.
    tolva_byte* cell = reinterpret_cast<tolva_byte*>(io_lengths);
    for (tolva_unsigned_native i = 0; i < in_count; ++i, cell += in_stride)
    {
        const tolva_signed_native length = LoadUnaligned<tolva_signed_native>(cell);
        // A length of 12 matches neither branch and stays, as does a negative one below
        // MINTRUNCATED that is not ISNULL.
        if (CvtLength::ISNULL == length)
        {
            StoreUnaligned<tolva_signed_native>(cell, -1);
        }
        else if ((CvtLength::MINTRUNCATED <= length) && (0 > length))
        {
            StoreUnaligned<tolva_signed_native>(cell, -4);
        }
    }
}

} // namespace DSI
} // namespace Tolva
