// Converts one SQL value into an application buffer; made for one pair of types by the converter factory.
#pragma once

namespace Tolva {
namespace Support {

class SqlData;
class SqlCData;
struct ConversionResult;

class ISqlToCConverter
{
public:
    virtual ~ISqlToCConverter() {}
    // Null for a clean conversion, else a result the caller owns.
    virtual ConversionResult* Convert(SqlData& in_source, SqlCData& io_target) = 0;
};

} // namespace Support
} // namespace Tolva
