// The trimmer of the encodings without an in-place form: converts to wide text, trims.
#include "Support/PlatformAbstraction/CopyingRightTrimmer.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/NumberCast.h"
#include "Support/PlatformAbstraction/ICU/IWStringConverter.h"
#include "Support/TolvaAbort.h"

using namespace Tolva;
using namespace Tolva::Support;

CopyingRightTrimmer::CopyingRightTrimmer(IWStringConverter* in_converter, EncodingType in_encoding)
    : m_converter(in_converter), m_encoding(in_encoding)
{
    TOLVA_ASSERT(m_converter);
}

RightTrimmer::Result CopyingRightTrimmer::RightTrim(const tolva_byte* in_data, tolva_uint32 in_length)
{
    if (nullptr == in_data)
    {
        return Result(nullptr, 0);
    }
    if (0 == in_length)
    {
        return Result(in_data, 0);
    }
    const tolva_int32 length = tolva_number_cast_throw<tolva_int32>(in_length, __func__, __FILE__, __LINE__);
    m_converter->ConvertToWString(in_data, length, m_encoding, m_scratchString);
    m_scratchString.RTrim();
    if (m_trimmedString.GetLength() < in_length)
    {
        m_trimmedString = AutoArrayPtr<tolva_byte>(in_length);
    }
    bool truncated = false;
    const tolva_int32 written =
        m_converter->ConvertFromWString(m_scratchString, m_trimmedString.Get(), length, m_encoding, truncated);
    // Text that does not come back within its own length (bytes the
    // encoding cannot hold, replaced by longer substitutes) cannot be trimmed.
    if (truncated)
    {
        TOLVA_THROW(SupportException(SupportError(TL_ERR_CONV_INVALID_DATA)));
    }
    return Result(m_trimmedString.Get(), static_cast<tolva_uint32>(written));
}
