// Converts one SQL value into a SQL value of another type; made for one pair of types by the converter factory.
#pragma once

namespace Tolva {
namespace Support {

class SqlData;
class SqlCData;
struct ConversionResult;

class ISqlToSqlConverter
{
public:
    virtual ~ISqlToSqlConverter() {}
    // Null for a clean conversion, else a result the caller owns.
    virtual ConversionResult* Convert(SqlData& in_source, SqlData& io_target) = 0;
};

} // namespace Support
} // namespace Tolva
