// A connection's factory of bulk SQL-to-C converters.
#pragma once

#include "Support/AutoPtr.h"

namespace Tolva {
namespace Support {
class IWarningListener;
class SqlCTypeMetadata;
class SqlTypeMetadata;
} // namespace Support

namespace DSI {

class ISqlToCBulkConverter;

class ISqlToCBulkConverterFactory
{
public:
    virtual ~ISqlToCBulkConverterFactory() {}
    // Null when the pair of types has no bulk converter.
    virtual Support::AutoPtr<ISqlToCBulkConverter> Create(const Support::SqlTypeMetadata& in_sqlMetadata,
                                                 const Support::SqlCTypeMetadata& in_cMetadata,
                                                 Support::IWarningListener& in_warningListener) const = 0;
};

} // namespace DSI
} // namespace Tolva
