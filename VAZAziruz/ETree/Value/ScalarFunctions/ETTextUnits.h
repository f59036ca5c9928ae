// The two text kinds of the string functions. The narrow kind (std::string)
// works on the raw bytes of a character value in its own encoding, counting
// bytes; the wide kind (tolva_wstring) decodes the value and counts UTF-16
// code units. Units<S> is the kind's unit string; Read and Write move a
// value between a holder and it.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFnErrors.h"

#include <limits>
#include <string>

namespace Tolva {
namespace VAZAziruz {

// The longest character value in bytes: the string and converter
// interfaces take 32-bit signed lengths, so a longer result is refused
// instead of having its length wrap.
inline void ETCheckResultLength(tolva_uint64 in_bytes)
{
    if (in_bytes > static_cast<tolva_uint64>(std::numeric_limits<tolva_int32>::max()))
    {
        ETThrowSqlError(SE_ERR_RIGHT_DATA_TRUNCATION);
    }
}

// The bytes of a non-NULL value; an empty value's holder may have no buffer.
inline const tolva_byte* ETBytesOf(Support::SqlData& in_data)
{
    static const tolva_byte s_none[1] = {0};
    const void* bytes = in_data.GetBuffer();
    return (nullptr == bytes) ? s_none : static_cast<const tolva_byte*>(bytes);
}

// What a wide result of in_units UTF-16 code units is charged: the text
// built and the holder's copy of it.
inline tolva_uint64 ETWideChargeOf(tolva_uint64 in_units)
{
    return 4 * in_units;
}

// The decoded text of a non-NULL character value.
inline Support::tolva_wstring ETWideOf(Support::SqlData& in_data)
{
    if (0 == in_data.GetLength())
    {
        return Support::tolva_wstring("");
    }
    ETCheckResultLength(in_data.GetLength());
    return Support::tolva_wstring(in_data.GetBuffer(), static_cast<tolva_int32>(in_data.GetLength()),
                                  in_data.GetMetadata()->GetEncoding());
}

template <class S>
struct ETTextKind;

template <>
struct ETTextKind<std::string>
{
    typedef std::string Units;
    static constexpr bool IS_WIDE = false;

    static Units Read(Support::SqlData& in_data)
    {
        return Units(static_cast<const char*>(in_data.GetBuffer()), in_data.GetLength());
    }
    static bool Write(ETDataRequest& io_request, const Units& in_text)
    {
        static const char s_empty[1] = {0};
        return io_request.SatisfyWith(in_text.empty() ? s_empty : in_text.data(),
                                      static_cast<tolva_uint32>(in_text.size()));
    }
};

template <>
struct ETTextKind<Support::tolva_wstring>
{
    typedef std::u16string Units;
    static constexpr bool IS_WIDE = true;

    static Units Read(Support::SqlData& in_data)
    {
        const Support::tolva_wstring text = ETWideOf(in_data);
        Units units(static_cast<size_t>(text.GetLength()), u'\0');
        for (tolva_int32 i = 0; i < text.GetLength(); ++i)
        {
            units[static_cast<size_t>(i)] = text.CodeUnitAt(i);
        }
        return units;
    }
    static bool Write(ETDataRequest& io_request, const Units& in_text)
    {
        static const char16_t s_empty[1] = {0};
        ETCheckResultLength(2 * static_cast<tolva_uint64>(in_text.size()));
        const Support::tolva_wstring text(in_text.empty() ? s_empty : in_text.data(),
                                          static_cast<tolva_int32>(2 * in_text.size()), Support::ENC_UTF16_LE);
        return io_request.SatisfyWith(text);
    }
};

} // namespace VAZAziruz
} // namespace Tolva
