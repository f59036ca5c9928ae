// Converts one application buffer into a SQL value; made for one pair of types by the converter factory.
#pragma once

namespace Tolva {
namespace Support {

class SqlData;
class SqlCData;
struct ConversionResult;

class ICToSqlConverter
{
public:
    virtual ~ICToSqlConverter() {}
    // Null for a clean conversion, else a result the caller owns.
    virtual ConversionResult* Convert(SqlCData& in_source, SqlData& io_target) = 0;
};

} // namespace Support
} // namespace Tolva
