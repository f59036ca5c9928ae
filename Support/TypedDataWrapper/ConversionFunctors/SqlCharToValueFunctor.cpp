// Character values parsed into numbers, BIT, GUID and date-time structures.
#include "Support/TypedDataWrapper/ConversionFunctors/SqlCharToValueFunctor.h"

#include "Support/TypedDataWrapper/ConversionUtilities.h"
#include "Support/TypedDataWrapper/TDWGuid.h"

namespace Tolva {
namespace Support {

bool ParseGuidText(const tolva_char* in_text, tolva_size_t in_length, TDWGuid& out_guid)
{
    out_guid.IsValid = false;
    ConversionUtilities::TrimBlanks(in_text, in_length);
    if (0 == in_length)
    {
        return false;
    }
    // Longer than a braced GUID with blanks around: only the ODBC escape.
    if (('{' == in_text[0]) && (in_length > 44))
    {
        if ((0 != memcmp(in_text, "{guid '", 7)) || (0 != memcmp(in_text + in_length - 2, "'}", 2)))
        {
            return false;
        }
        in_text += 7;
        in_length -= 9;
    }
    out_guid.Set(in_text, in_length, false);
    return out_guid.IsValid;
}

bool ParseSqlToCGuidText(const tolva_char* in_text, tolva_size_t in_length, SQLGUID& out_guid)
{
    TDWGuid guid;
    if (!ParseGuidText(in_text, in_length, guid))
    {
        return false;
    }
    out_guid.Data1 = guid.Data1;
    out_guid.Data2 = guid.Data2;
    out_guid.Data3 = guid.Data3;
    memcpy(out_guid.Data4, guid.Data4, sizeof(out_guid.Data4));
    return true;
}

} // namespace Support
} // namespace Tolva
