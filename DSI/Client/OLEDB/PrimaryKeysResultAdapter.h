// The primary keys rowset: ORDINAL as an unsigned integer.
#pragma once

#include "DSI/Client/OLEDB/ConvertingSchemaResultAdapter.h"

#include <sqlext.h>

namespace Tolva {
namespace DSI {

class PrimaryKeysResultAdapter : public ConvertingSchemaResultAdapter
{
public:
    PrimaryKeysResultAdapter()
        : ConvertingSchemaResultAdapter(
              SchemaAdapterShape{REPLACEMENTS, sizeof(REPLACEMENTS) / sizeof(REPLACEMENTS[0]),
                                 nullptr, 0})
    {
    }

private:
    static constexpr SchemaAdapterReplacement REPLACEMENTS[] = {
        {6, "ORDINAL", SQL_INTEGER, true, false},
    };
};

} // namespace DSI
} // namespace Tolva
