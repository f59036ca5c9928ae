// SOUNDEX: the first character and three digits of the American Soundex
// code, computed on ASCII bytes for both kinds (the wide kind takes the
// value as UTF-8); any other byte is refused with SE_ERR_INVALID_ARG_FOR_SOUNDEX.
// DIFFERENCE: how many of the four places of two such codes agree.
#pragma once

#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFnT.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETTextUnits.h"

#include <string>

namespace Tolva {
namespace VAZAziruz {

// The code of one text; an empty text has an empty code.
std::string ETSoundExCode(const std::string& in_text);

template <class S>
class ETSoundExFn : public ETUnaryFnT<tolva_uint8>
{
public:
    using ETUnaryFnT<tolva_uint8>::ETUnaryFnT;

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETSoundExFn"); }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (RetrieveArguments(io_request))
        {
            return false;
        }
        const std::string text = ETTextKind<S>::IS_WIDE ? ETWideOf(ArgData(0)).GetAsAnsiString(ENC_UTF8)
                                                        : ETTextKind<std::string>::Read(ArgData(0));
        return ETTextKind<std::string>::Write(io_request, ETSoundExCode(text));
    }
};

// 0 (nothing alike) to 4 (the same code); a text without a code, such as
// the empty one, agrees nowhere.
class ETDifferenceFn : public ETBinaryFnT<tolva_uint8, tolva_uint8>
{
public:
    using ETBinaryFnT<tolva_uint8, tolva_uint8>::ETBinaryFnT;

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETDifferenceFn"); }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (RetrieveArguments(io_request))
        {
            return false;
        }
        const std::string left = ETSoundExCode(ETWideOf(ArgData(0)).GetAsAnsiString(ENC_UTF8));
        const std::string right = ETSoundExCode(ETWideOf(ArgData(1)).GetAsAnsiString(ENC_UTF8));
        tolva_int32 agreeing = 0;
        for (size_t i = 0; (i < left.size()) && (i < right.size()); ++i)
        {
            if (left[i] == right[i])
            {
                ++agreeing;
            }
        }
        return StoreResult(io_request, agreeing);
    }
};

} // namespace VAZAziruz
} // namespace Tolva
