// The integers and handles the ODBC C interface passes by value in a void*.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

class VoidPtrConverter
{
public:
    VoidPtrConverter() {}

    static tolva_int32 GetInt32FromVoidPtr(void* in_value);
    static tolva_uint32 GetUInt32FromVoidPtr(void* in_value);
    static tolva_int16 GetInt16FromVoidPtr(void* in_value);
    static tolva_uint16 GetUInt16FromVoidPtr(void* in_value);
    static void* GetHandleFromVoidPtr(void* in_value) { return in_value; }
};

} // namespace Support
} // namespace Tolva
