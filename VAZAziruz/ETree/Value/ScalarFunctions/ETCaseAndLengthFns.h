// ASCII, CHAR, LCASE, UCASE, LENGTH, CHAR_LENGTH and OCTET_LENGTH. ASCII
// and the lengths answer a 32-bit integer; CHAR, LCASE and UCASE text in the
// result's encoding.
#pragma once

#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFnT.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETTextUnits.h"

namespace Tolva {
namespace VAZAziruz {

// The code of the first character: a byte (narrow), or the first code point
// when below 256, else '?' (wide). An empty value is NULL.
template <class S>
class ETAsciiFn : public ETUnaryFnT<tolva_uint8>
{
public:
    using ETUnaryFnT<tolva_uint8>::ETUnaryFnT;

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETAsciiFn"); }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (RetrieveArguments(io_request) || (0 == ArgData(0).GetLength()))
        {
            return StoreNull(io_request);
        }
        tolva_int32 code = 0;
        if (ETTextKind<S>::IS_WIDE)
        {
            const char32_t first = ETWideOf(ArgData(0)).Char32At(0);
            code = (first < 256) ? static_cast<tolva_int32>(first) : 63;
        }
        else
        {
            code = *static_cast<const tolva_uint8*>(ArgData(0).GetBuffer());
        }
        return StoreResult(io_request, code);
    }
};

// The character U+0000 + code for a code of 0 to 255; NULL otherwise.
class ETCharFn : public ETUnaryFnT<tolva_int32>
{
public:
    using ETUnaryFnT<tolva_int32>::ETUnaryFnT;

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETCharFn"); }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (RetrieveArguments(io_request) || (static_cast<tolva_uint32>(Arg<0>()) > 255))
        {
            return StoreNull(io_request);
        }
        const tolva_uint8 byte = static_cast<tolva_uint8>(Arg<0>());
        return io_request.SatisfyWith(Support::tolva_wstring(&byte, 1, ENC_LATIN1));
    }
};

// Full Unicode case mapping under the default locale, in both kinds.
template <class S, bool Upper>
class ETCaseFnT : public ETUnaryFnT<tolva_uint8>
{
public:
    using ETUnaryFnT<tolva_uint8>::ETUnaryFnT;

    Support::tolva_wstring GetLogString() const override
    {
        return Support::tolva_wstring(Upper ? "ETUCaseFn" : "ETLCaseFn");
    }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (RetrieveArguments(io_request))
        {
            return false;
        }
        Support::tolva_wstring text = ETWideOf(ArgData(0));
        if (Upper)
        {
            text.ToUpper();
        }
        else
        {
            text.ToLower();
        }
        return io_request.SatisfyWith(text);
    }
};

template <class S>
using ETLCaseFn = ETCaseFnT<S, false>;
template <class S>
using ETUCaseFn = ETCaseFnT<S, true>;

// The length without trailing blanks: bytes less trailing 0x20 (narrow),
// code units less trailing spaces and tabs (wide).
template <class S>
class ETLengthFn : public ETUnaryFnT<tolva_uint8>
{
public:
    using ETUnaryFnT<tolva_uint8>::ETUnaryFnT;

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETLengthFn"); }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (RetrieveArguments(io_request))
        {
            return false;
        }
        if (ETTextKind<S>::IS_WIDE)
        {
            Support::tolva_wstring text = ETWideOf(ArgData(0));
            return StoreResult(io_request, static_cast<tolva_int32>(text.RTrim().GetLength()));
        }
        const char* bytes = static_cast<const char*>(ArgData(0).GetBuffer());
        tolva_uint32 length = ArgData(0).GetLength();
        while ((length > 0) && (' ' == bytes[length - 1]))
        {
            --length;
        }
        return StoreResult(io_request, static_cast<tolva_int32>(length));
    }
};

// The number of characters, trailing blanks included: code points of the
// decoded text for a character value, bytes for any other.
class ETCharLengthFn : public ETUnaryFnT<tolva_uint8>
{
public:
    using ETUnaryFnT<tolva_uint8>::ETUnaryFnT;

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETCharLengthFn"); }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (RetrieveArguments(io_request))
        {
            return false;
        }
        Support::SqlData& value = ArgData(0);
        if (!value.GetMetadata()->IsAnyCharacterType())
        {
            ETCheckResultLength(value.GetLength());
            return StoreResult(io_request, static_cast<tolva_int32>(value.GetLength()));
        }
        const Support::tolva_wstring text = ETWideOf(value);
        tolva_int32 characters = 0;
        for (tolva_int32 i = 0; i < text.GetLength(); ++i)
        {
            // A low surrogate ends a character its high one began.
            const char16_t unit = text.CodeUnitAt(i);
            if ((unit < 0xDC00) || (unit > 0xDFFF))
            {
                ++characters;
            }
        }
        return StoreResult(io_request, characters);
    }
};

// The number of bytes of the value in its own encoding.
class ETOctetLengthFn : public ETUnaryFnT<tolva_uint8>
{
public:
    using ETUnaryFnT<tolva_uint8>::ETUnaryFnT;

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETOctetLengthFn"); }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (RetrieveArguments(io_request))
        {
            return false;
        }
        ETCheckResultLength(ArgData(0).GetLength());
        return StoreResult(io_request, static_cast<tolva_int32>(ArgData(0).GetLength()));
    }
};

} // namespace VAZAziruz
} // namespace Tolva
