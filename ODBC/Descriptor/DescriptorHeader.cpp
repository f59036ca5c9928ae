// The header fields every descriptor has.
#include "ODBC/Descriptor/DescriptorHeader.h"

#include "ODBC/Descriptor/DescriptorHelper.h"
#include "Support/Exceptions/ErrorException.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Keeps the header fields of a descriptor and moves them to and from untyped ODBC pointers by
// field identifier. GetField hands the member to DescriptorHelper, which copies the value and
// reports its width, while SetField casts the incoming pointer and stores the result. Neither
// checks whether a kind of descriptor offers the field, so a caller has to settle that first. A
// new header starts with no records and null application pointers.
DescriptorHeader::DescriptorHeader()
    : m_allocType(SQL_DESC_ALLOC_AUTO), m_arrayStatusPtr(nullptr), m_count(0), m_arraySize(0),
      m_bindOffsetPtr(nullptr), m_bindType(SQL_BIND_BY_COLUMN), m_rowsProcessedPtr(nullptr)
{
}

// Either output may be null, since the helper tests each one separately. An unknown identifier
// throws before anything is written.
void DescriptorHeader::GetField(SQLSMALLINT in_field, SQLPOINTER out_value, SQLINTEGER* out_stringLength) const
{
    switch (in_field)
    {
        case SQL_DESC_COUNT: DescriptorHelper::WriteValue(out_value, out_stringLength, &m_count, 2); return;
        case SQL_DESC_ALLOC_TYPE: DescriptorHelper::WriteValue(out_value, out_stringLength, &m_allocType, 2); return;
        case SQL_DESC_ARRAY_STATUS_PTR:
            DescriptorHelper::WritePointer(out_value, out_stringLength, m_arrayStatusPtr);
            return;
        case SQL_DESC_ARRAY_SIZE: DescriptorHelper::WriteULen(out_value, out_stringLength, m_arraySize); return;
        case SQL_DESC_BIND_OFFSET_PTR:
            DescriptorHelper::WritePointer(out_value, out_stringLength, m_bindOffsetPtr);
            return;
        case SQL_DESC_BIND_TYPE: DescriptorHelper::WriteULen(out_value, out_stringLength, m_bindType); return;
        case SQL_DESC_ROWS_PROCESSED_PTR:
            DescriptorHelper::WritePointer(out_value, out_stringLength, m_rowsProcessedPtr);
            return;
        default:
            TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, tolva_wstring("InvalidDescFieldIdent"), -1, -1));
    }
}

// The integer fields are read through in_value, which must not be null; for the pointer fields a
// null is a legal value and clears the member.
void DescriptorHeader::SetField(SQLSMALLINT in_field, SQLPOINTER in_value)
{
    switch (in_field)
    {
        case SQL_DESC_ARRAY_SIZE: m_arraySize = *static_cast<const tolva_uint64*>(in_value); return;
        case SQL_DESC_BIND_TYPE: m_bindType = *static_cast<const tolva_uint64*>(in_value); return;
        case SQL_DESC_ARRAY_STATUS_PTR: m_arrayStatusPtr = static_cast<SQLUSMALLINT*>(in_value); return;
        case SQL_DESC_BIND_OFFSET_PTR: m_bindOffsetPtr = static_cast<SQLLEN*>(in_value); return;
        case SQL_DESC_ROWS_PROCESSED_PTR: m_rowsProcessedPtr = static_cast<SQLULEN*>(in_value); return;
        case SQL_DESC_COUNT:
        {
            const SQLSMALLINT count = *static_cast<const SQLSMALLINT*>(in_value);
            // Tested before the store, so a refused count leaves the old one in place. Zero is
            // accepted.
            if (0 > count)
            {
                TOLVA_THROW(ErrorException(DIAG_INVALID_DSCPTR_INDEX, SUPPORT_ERROR, tolva_wstring("IllegalArgument"),
                                           -1, -1));
            }
            m_count = count;
            return;
        }
        // Readable through GetField but refused here, with a message of its own.
        case SQL_DESC_ALLOC_TYPE:
            TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, tolva_wstring("CannotSetDescAllocType"), -1, -1));
        default:
            TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, tolva_wstring("InvalidDescFieldIdent"), -1, -1));
    }
}

} // namespace ODBC
} // namespace Tolva
