// The integers and handles the ODBC C interface passes by value in a void*.
#include "Support/PlatformAbstraction/VoidPtrConverter.h"

using namespace Tolva;
using namespace Tolva::Support;

// Goes through a pointer-wide integer, since C++ rejects a direct cast from a pointer to a
// narrower type. The low 32 bits remain: FFFFFFFF gives -1.
tolva_int32 VoidPtrConverter::GetInt32FromVoidPtr(void* in_value)
{
    return static_cast<tolva_int32>(reinterpret_cast<tolva_unsigned_native>(in_value));
}

tolva_uint32 VoidPtrConverter::GetUInt32FromVoidPtr(void* in_value)
{
    return static_cast<tolva_uint32>(reinterpret_cast<tolva_unsigned_native>(in_value));
}

// Keeps the low 16 bits: 1FFFF gives -1 here and 65535 in GetUInt16FromVoidPtr.
tolva_int16 VoidPtrConverter::GetInt16FromVoidPtr(void* in_value)
{
    return static_cast<tolva_int16>(reinterpret_cast<tolva_unsigned_native>(in_value));
}

tolva_uint16 VoidPtrConverter::GetUInt16FromVoidPtr(void* in_value)
{
    return static_cast<tolva_uint16>(reinterpret_cast<tolva_unsigned_native>(in_value));
}
