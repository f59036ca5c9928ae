// SOUNDEX: the first character and three digits of the American Soundex
// code, computed on ASCII bytes for both kinds (the wide kind takes the
// value as UTF-8); any other byte is refused with SE_ERR_INVALID_ARG_FOR_SOUNDEX.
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

} // namespace VAZAziruz
} // namespace Tolva
