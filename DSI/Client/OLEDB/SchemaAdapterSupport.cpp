// What the schema-rowset adapters share: replacement columns of an OLE DB type and name.
#include "DSI/Client/OLEDB/SchemaAdapterSupport.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/IColumns.h"
#include "DSI/IResult.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <algorithm>
#include <cstring>

namespace Tolva {
namespace DSI {

// Builds result columns under a new type and name, and moves small values between typed holders. A
// conversion runs in a fixed order: CreateValueHolder makes a holder for a wrapped column,
// ReadWhole fills it, ReadInt16 or ReadText turns it into a plain value, and WriteBytes stores the
// converted bytes in the target. The functions keep no state of their own, so each result depends
// on the arguments and the process-wide factories.
AutoPtr<IColumn> SchemaAdapterSupport::CreateReplacementColumn(const char* in_name, tolva_int16 in_sqlType,
                                                                bool in_isUnsigned, bool in_isNullable)
{
    AutoPtr<SqlTypeMetadata> type(SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(
        in_sqlType, in_isUnsigned, TDW_BUFFER_OWNED));
    AutoPtr<DSIColumnMetadata> metadata(new DSIColumnMetadata());
    metadata->m_label = tolva_wstring(in_name);
    metadata->m_name = tolva_wstring(in_name);
    metadata->m_autoUnique = false;
    metadata->m_caseSensitive = false;
    metadata->m_unnamed = false;
    metadata->m_nullable = in_isNullable ? DSI_NULLABLE : DSI_NO_NULLS;
    metadata->m_searchable = DSI_PRED_NONE;
    metadata->m_updatable = DSI_READ_ONLY;
    // Detach ends the ownership of both local pointers, so the type and the metadata belong to the
    // new column from here on.
    return AutoPtr<IColumn>(new DSIResultSetColumn(type.Detach(), metadata.Detach()));
}

AutoPtr<SqlData> SchemaAdapterSupport::CreateValueHolder(IColumns& in_columns, tolva_uint16 in_column)
{
    // The holder is made from the column's own metadata, so its type follows whatever the wrapped
    // result reports.
    return AutoPtr<SqlData>(SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(
        in_columns.GetColumn(in_column)->GetMetadata()));
}

void SchemaAdapterSupport::ReadWhole(IResult& in_result, tolva_uint16 in_column, SqlData& io_holder)
{
    in_result.RetrieveData(in_column, &io_holder, 0, -1);
}

tolva_int16 SchemaAdapterSupport::ReadInt16(const SqlData& in_holder, tolva_int16 in_nullValue)
{
    if (in_holder.IsNull())
    {
        return in_nullValue;
    }
    // A narrower value (a bit) is read as far as it goes.
    tolva_int16 value = 0;
    // The copy is capped at two bytes, so a longer value cannot overrun the local variable. A
    // one-byte value fills one byte and leaves the other at its initial zero.
    const size_t length = std::min<size_t>(in_holder.GetLength(), sizeof(value));
    if (0 != length)
    {
        // The cast is needed to call GetBuffer on a const holder; the buffer is just read.
        memcpy(&value, const_cast<SqlData&>(in_holder).GetBuffer(), length);
    }
    return value;
}

tolva_wstring SchemaAdapterSupport::ReadText(SqlData& in_holder)
{
    const SqlTypeMetadata* metadata = in_holder.GetMetadata();
    // A value that is not text gives the null string, not an error, so the caller cannot tell it
    // from NULL.
    if (in_holder.IsNull() || (!metadata->IsCharacterType() && !metadata->IsWideCharacterType()))
    {
        return tolva_wstring();
    }
    return tolva_wstring(in_holder.GetBuffer(), static_cast<tolva_int32>(in_holder.GetLength()),
                         metadata->GetEncoding());
}

void SchemaAdapterSupport::WriteBytes(SqlData& io_data, const void* in_bytes, tolva_uint32 in_length)
{
    io_data.SetNull(false);
    // The length is set before GetBuffer is called, so the pointer used for the copy is taken
    // after the holder knows its new size.
    io_data.SetLength(in_length);
    // With length 0 the holder ends as an empty value that is not NULL, and in_bytes is not
    // touched.
    if (0 != in_length)
    {
        memcpy(io_data.GetBuffer(), in_bytes, in_length);
    }
}

tolva_uint16 SchemaAdapterSupport::GetOledbType(tolva_int16 in_sqlType, bool in_isSigned)
{
    // The flag here means signed, while CreateReplacementColumn takes one that means unsigned; a
    // caller that uses both with one variable must negate it.
    return SingletonWrapperT<SqlDataTypeUtilities>::GetInstance()->GetDBTYPEForSQLType(in_sqlType, in_isSigned);
}

} // namespace DSI
} // namespace Tolva
