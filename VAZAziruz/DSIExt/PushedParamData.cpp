// Parameter data pushed by the application in pieces (data at execution).
#include "VAZAziruz/DSIExt/PushedParamData.h"

#include "DSI/IParameterSource.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"

#include <cstring>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

[[noreturn]] void ThrowPushedPieceError(SESqlErrorType in_type)
{
    TOLVA_THROW(SESqlErrorException(SESqlError(in_type)));
}

// Leaves exactly one piece in the vector or throws. The checks run in a first pass over the pieces
// and the copying in a second, so a refused parameter still has its pieces as they were pushed.
void MergeOneParameterPieces(std::vector<PushedParamData>& io_pieces)
{
    if (io_pieces.empty())
    {
        ThrowPushedPieceError(SE_ERR_INVALID_PUSHED_PARAM_CONVERSION);
    }
    // A single piece returns before the type check, so a fixed-length value pushed whole is
    // accepted as it is.
    if (1 == io_pieces.size())
    {
        return;
    }
    SqlDataTypeUtilities& types = *SingletonWrapperT<SqlDataTypeUtilities>::GetInstance();
    const tolva_int16 firstType = io_pieces.front().m_sqlType;
    tolva_uint64 total = 0;
    for (const PushedParamData& piece : io_pieces)
    {
        if (!types.IsCharacterOrBinaryType(piece.m_sqlType))
        {
            ThrowPushedPieceError(SE_ERR_CANT_PUSH_FIXED_IN_PARTS);
        }
        // The sum is kept in 64 bits because m_length holds only 32: a total of 4294967295 bytes
        // still passes, 4294967296 throws before the cast below could cut it to 0.
        total += piece.m_length;
        if (total >= (tolva_uint64(1) << 32))
        {
            ThrowPushedPieceError(SE_ERR_PUSHED_PARAM_DATA_TOO_LARGE);
        }
        if (piece.m_sqlType != firstType)
        {
            ThrowPushedPieceError(SE_ERR_INVALID_PUSHED_PARAM_CONVERSION);
        }
    }
    PushedParamData merged;
    merged.m_sqlType = firstType;
    merged.m_length = static_cast<tolva_uint32>(total);
    // At least one byte is allocated, so the merged piece has a buffer even when its length is 0.
    merged.m_data.reset(new tolva_byte[total > 0 ? total : 1]);
    tolva_uint64 at = 0;
    for (const PushedParamData& piece : io_pieces)
    {
        // A piece without a buffer adds no bytes and leaves the write position alone; pieces of 3
        // and 5 bytes land at offsets 0 and 3.
        if (piece.m_data)
        {
            std::memcpy(merged.m_data.get() + at, piece.m_data.get(), piece.m_length);
            at += piece.m_length;
        }
    }
    io_pieces.clear();
    io_pieces.push_back(std::move(merged));
}

} // namespace

namespace Tolva {
namespace VAZAziruz {

// A null pointer from the source leaves m_length 0 and m_data null, while an empty value gets a
// one-byte buffer, so the two stay distinguishable by m_data.
PushedParamData PushedParamData::CopyFrom(DSI::IParameterSource& in_source)
{
    PushedParamData piece;
    piece.m_sqlType = in_source.GetSqlType();
    tolva_uint32 length = 0;
    const void* data = in_source.GetInputData(length);
    if (nullptr != data)
    {
        piece.m_length = length;
        piece.m_data.reset(new tolva_byte[length > 0 ? length : 1]);
        std::memcpy(piece.m_data.get(), data, length);
    }
    return piece;
}

// Parameters are merged in ascending number. When one throws, those before it are already merged
// and those after it untouched.
void MergePushedParamPieces(PushedParamDataMap& io_pushedData)
{
    for (PushedParamDataMap::value_type& parameter : io_pushedData)
    {
        MergeOneParameterPieces(parameter.second);
    }
}

} // namespace VAZAziruz
} // namespace Tolva
