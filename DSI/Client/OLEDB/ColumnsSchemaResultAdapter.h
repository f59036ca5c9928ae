// The columns rowset: OLE DB types and names, IS_NULLABLE as a boolean and
// DATA_TYPE as the OLE DB type code.
#pragma once

#include "DSI/Client/OLEDB/ConvertingSchemaResultAdapter.h"

#include <sqlext.h>

namespace Tolva {
namespace DSI {

class ColumnsSchemaResultAdapter : public ConvertingSchemaResultAdapter
{
public:
    ColumnsSchemaResultAdapter()
        : ConvertingSchemaResultAdapter(
              SchemaAdapterShape{REPLACEMENTS, sizeof(REPLACEMENTS) / sizeof(REPLACEMENTS[0]),
                                 CONVERSIONS, sizeof(CONVERSIONS) / sizeof(CONVERSIONS[0])})
    {
    }

private:
    static constexpr SchemaAdapterReplacement REPLACEMENTS[] = {
        {6, "ORDINAL_POSITION", SQL_INTEGER, true, true},
        {10, "IS_NULLABLE", SQL_BIT, false, false},
        {11, "DATA_TYPE", SQL_SMALLINT, true, false},
        {14, "CHARACTER_OCTET_LENGTH", SQL_INTEGER, true, true},
        {15, "NUMERIC_PRECISION", SQL_SMALLINT, true, true},
    };
    static constexpr SchemaAdapterConvertedColumn CONVERSIONS[] = {
        {11, ADAPTER_SQL_TO_OLEDB_TYPE, 28},
        {10, ADAPTER_YES_NO_TO_BIT, -1},
    };
};

} // namespace DSI
} // namespace Tolva
