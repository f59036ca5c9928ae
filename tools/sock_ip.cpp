// The address value of the socket layer: a host name or address text.
#include "tools/sock.h"

#include "tools/CRTFunctions.h"
#include "tools/tools.h"

#include <cstring>
#include <stdexcept>

namespace Tolva {

namespace {

// All 46 bytes 0xCD: no terminator, so never valid.
IP MakeInvalid()
{
    IP invalid;
    memset(invalid.Data, 0xCD, sizeof(invalid.Data));
    return invalid;
}

} // namespace

const IP IP::Invalid = MakeInvalid();

IP IP::FromHostnameOrIP(const char* in, bool validate, IP_TYPE allowed)
{
    IP result = Invalid;
    if ((nullptr != in) && (strnlen(in, sizeof(result.Data)) < sizeof(result.Data)))
    {
        tolvacopy(result.Data, sizeof(result.Data), in, -1);
    }
    if (!validate)
    {
        return result;
    }
    if (!result.IsValid() || result.IsEmpty())
    {
        TTHROW(std::runtime_error("Invalid address! Either not null terminated, or too long."));
    }
    if (IP_UNK == allowed)
    {
        return result;
    }
    if (static_cast<unsigned>(allowed) > 3)
    {
        TABORT("Invalid in_allowedTypes=%d!", static_cast<int>(allowed));
    }
    const IP_TYPE type = result.GetType();
    // "Either" still needs an address of one of the families.
    const bool fits = (IP_V4_V6 == allowed) ? (IP_UNK != type) : (type == allowed);
    if (!fits)
    {
        TTHROW(std::runtime_error("Invalid address for expected type!"));
    }
    return result;
}

IP IP::FromIP(const char* in, bool validate, IP_TYPE allowed)
{
    return FromHostnameOrIP(in, validate, (IP_UNK == allowed) ? IP_V4_V6 : allowed);
}

IP_TYPE IP::GetType(IP* out) const
{
    if (!IsValid() || ('\0' == Data[0]))
    {
        return IP_UNK;
    }
    return ip_type(Data, (nullptr == out) ? nullptr : out->Data);
}

bool IP::IsValid() const
{
    return nullptr != memchr(Data, '\0', sizeof(Data));
}

} // namespace Tolva
