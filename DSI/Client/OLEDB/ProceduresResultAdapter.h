// The procedures rowset: the procedure type in the OLE DB numbering.
#pragma once

#include "DSI/Client/OLEDB/ConvertingSchemaResultAdapter.h"

#include <sqlext.h>

namespace Tolva {
namespace DSI {

class ProceduresResultAdapter : public ConvertingSchemaResultAdapter
{
public:
    ProceduresResultAdapter()
        : ConvertingSchemaResultAdapter(
              SchemaAdapterShape{nullptr, 0,
                                 CONVERSIONS, sizeof(CONVERSIONS) / sizeof(CONVERSIONS[0])})
    {
    }

private:
    static constexpr SchemaAdapterConvertedColumn CONVERSIONS[] = {
        {3, ADAPTER_PROCEDURE_TYPE, -1},
    };
};

} // namespace DSI
} // namespace Tolva
