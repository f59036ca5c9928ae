// A connection's factory of bulk SQL-to-C converters; its operations belong
// to the bulk converter selection.
#pragma once

namespace Tolva {
namespace DSI {

class ISqlToCBulkConverterFactory
{
public:
    virtual ~ISqlToCBulkConverterFactory() {}
};

} // namespace DSI
} // namespace Tolva
