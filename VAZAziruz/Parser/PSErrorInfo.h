// The last error recorded during a parse: the localised message (or the
// error key itself when no text was found) and the byte column of the error.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

struct PSErrorInfo
{
    PSErrorInfo() : m_hasError(false), m_hasMessage(false), m_position(0) {}

    void Clear() { *this = PSErrorInfo(); }

    bool m_hasError;
    // A key chosen in place of "ParsingFailure" and its parameters; no parse of this system sets them.
    Support::tolva_wstring m_messageKey;
    std::vector<Support::tolva_wstring> m_messageParameters;
    bool m_hasMessage;
    Support::tolva_wstring m_message;
    // Counted from 1; 0 when none was given.
    tolva_int32 m_position;
};

} // namespace VAZAziruz
} // namespace Tolva
