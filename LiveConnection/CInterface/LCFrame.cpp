/*
 * Turns error texts into returned records and null arguments into exceptions. Refuse throws, the
 * frame's Run catches, and ErrorRecord stores the text in the shared storage. A record's text
 * therefore lasts only until the next failure replaces it.
 */
#include "LiveConnection/CInterface/LCFrame.h"

namespace Tolva {
namespace LiveConnection {

ERROR_INFO_STRUCT LCFrame::ErrorRecord(const char* in_text) noexcept
{
    try
    {
        std::string& lastError = LCStorage::Get().m_lastError;
        lastError = ((nullptr == in_text) || ('\0' == *in_text)) ? "Unknown error." : in_text;
        return ERROR_INFO_STRUCT{lastError.c_str(), -1};
    }
    catch (...)
    {
        // No room even for the text.
        return ERROR_INFO_STRUCT{"Out of memory.", -1};
    }
}

std::string LCFrame::Text(const char* in_text, const char* in_argument)
{
    if (nullptr == in_text)
    {
        Refuse(in_argument);
    }
    return std::string(in_text);
}

void LCFrame::Refuse(const char* in_argument)
{
    throw std::invalid_argument(std::string("The argument '") + in_argument + "' is null.");
}

} // namespace LiveConnection
} // namespace Tolva
