// The procedure columns rowset: OLE DB types and names, IS_NULLABLE as a
// boolean and DATA_TYPE as the OLE DB type code.
#pragma once

#include "DSI/Client/OLEDB/ConvertingSchemaResultAdapter.h"

#include <sqlext.h>

namespace Tolva {
namespace DSI {

class ProcedureColumnsResultAdapter : public ConvertingSchemaResultAdapter
{
public:
    ProcedureColumnsResultAdapter()
        : ConvertingSchemaResultAdapter(
              SchemaAdapterShape{REPLACEMENTS, sizeof(REPLACEMENTS) / sizeof(REPLACEMENTS[0]),
                                 CONVERSIONS, sizeof(CONVERSIONS) / sizeof(CONVERSIONS[0])})
    {
    }

private:
    static constexpr SchemaAdapterReplacement REPLACEMENTS[] = {
        {7, "ORDINAL_POSITION", SQL_INTEGER, true, true},
        {8, "IS_NULLABLE", SQL_BIT, false, false},
        {9, "DATA_TYPE", SQL_SMALLINT, true, false},
        {12, "CHARACTER_OCTET_LENGTH", SQL_INTEGER, true, false},
        {13, "NUMERIC_PRECISION", SQL_INTEGER, true, false},
    };
    static constexpr SchemaAdapterConvertedColumn CONVERSIONS[] = {
        {9, ADAPTER_SQL_TO_OLEDB_TYPE, 16},
        {8, ADAPTER_YES_NO_TO_BIT, -1},
    };
};

} // namespace DSI
} // namespace Tolva
