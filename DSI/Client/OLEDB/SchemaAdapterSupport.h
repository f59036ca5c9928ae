// What the schema-rowset adapters share: replacement columns of an OLE DB
// type and name, value holders of a wrapped column's type, and the reading
// and writing of the small values they convert.
#pragma once

#include "DSI/DSITypes.h"
#include "DSI/IColumn.h"
#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Tolva {
namespace DSI {

class IColumns;
class IResult;

class SchemaAdapterSupport
{
public:
    // Read-only, not searchable, of the default collation; label and name the OLE DB name.
    static AutoPtr<IColumn> CreateReplacementColumn(const char* in_name, tolva_int16 in_sqlType, bool in_isUnsigned,
                                                    bool in_isNullable);
    // A holder of the type of the wrapped column.
    static AutoPtr<SqlData> CreateValueHolder(IColumns& in_columns, tolva_uint16 in_column);
    // The whole value of a wrapped column.
    static void ReadWhole(IResult& in_result, tolva_uint16 in_column, SqlData& io_holder);
    // A 16-bit integer value; in_nullValue for NULL.
    static tolva_int16 ReadInt16(const SqlData& in_holder, tolva_int16 in_nullValue);
    // A character value as text; null for NULL or a value of another type.
    static tolva_wstring ReadText(SqlData& in_holder);
    // The bytes as the value of io_data.
    static void WriteBytes(SqlData& io_data, const void* in_bytes, tolva_uint32 in_length);
    // The OLE DB type code of an ODBC SQL type, signed unless said otherwise.
    static tolva_uint16 GetOledbType(tolva_int16 in_sqlType, bool in_isSigned);
};

} // namespace DSI
} // namespace Tolva
