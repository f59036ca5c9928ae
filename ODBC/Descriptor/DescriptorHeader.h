// The header fields every descriptor has. Which of them a kind of
// descriptor offers is the kind's business; the header keeps them all.
#pragma once

#include "Support/TolvaTypes.h"

#include <sqltypes.h>

namespace Tolva {
namespace ODBC {

class DescriptorHeader
{
public:
    DescriptorHeader();

    // COUNT and ALLOC_TYPE as 16-bit values, the others as 64-bit ones; a
    // null value still reports the length.
    void GetField(SQLSMALLINT in_field, SQLPOINTER out_value, SQLINTEGER* out_stringLength) const;
    // ARRAY_SIZE and BIND_TYPE point at 64-bit values, COUNT at a 16-bit
    // one, the three pointers are the value itself.
    void SetField(SQLSMALLINT in_field, SQLPOINTER in_value);

    SQLSMALLINT m_allocType;
    SQLUSMALLINT* m_arrayStatusPtr;
    SQLSMALLINT m_count;
    tolva_uint64 m_arraySize;
    SQLLEN* m_bindOffsetPtr;
    tolva_uint64 m_bindType;
    SQLULEN* m_rowsProcessedPtr;
};

} // namespace ODBC
} // namespace Tolva
