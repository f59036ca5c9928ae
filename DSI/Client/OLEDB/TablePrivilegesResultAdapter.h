// The table privileges rowset: IS_GRANTABLE as a boolean.
#pragma once

#include "DSI/Client/OLEDB/ConvertingSchemaResultAdapter.h"

#include <sqlext.h>

namespace Tolva {
namespace DSI {

// Describes the rowset to its base class through two constant tables, one that replaces column 6
// and one that converts its values.
class TablePrivilegesResultAdapter : public ConvertingSchemaResultAdapter
{
public:
    TablePrivilegesResultAdapter()
        : ConvertingSchemaResultAdapter(
              SchemaAdapterShape{REPLACEMENTS, sizeof(REPLACEMENTS) / sizeof(REPLACEMENTS[0]),
                                 CONVERSIONS, sizeof(CONVERSIONS) / sizeof(CONVERSIONS[0])})
    {
    }

private:
    // Both tables name the same column number, so a change to one entry needs the matching change
    // in the other.
    static constexpr SchemaAdapterReplacement REPLACEMENTS[] = {
        {6, "IS_GRANTABLE", SQL_BIT, false, false},
    };
    static constexpr SchemaAdapterConvertedColumn CONVERSIONS[] = {
        {6, ADAPTER_YES_NO_TO_BIT, -1},
    };
};

} // namespace DSI
} // namespace Tolva
