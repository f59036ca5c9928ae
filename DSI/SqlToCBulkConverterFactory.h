// The default bulk converter factory: a bulk converter runs the connection's
// SQL-to-C converter of the pair over every cell of a segment. Character or
// binary data into a character or binary C type is declined: it is read in
// parts by the row-by-row path.
#pragma once

#include "DSI/ISqlToCBulkConverterFactory.h"

namespace Tolva {
namespace Support {
class SqlConverterFactory;
class SqlCTypeMetadataFactory;
} // namespace Support

namespace DSI {

class SqlToCBulkConverterFactory : public ISqlToCBulkConverterFactory
{
public:
    SqlToCBulkConverterFactory(Support::SqlConverterFactory& in_converters,
                               Support::SqlCTypeMetadataFactory& in_cMetadataFactory);

    Support::AutoPtr<ISqlToCBulkConverter> Create(const Support::SqlTypeMetadata& in_sqlMetadata,
                                                  const Support::SqlCTypeMetadata& in_cMetadata,
                                                  Support::IWarningListener& in_warningListener) const override;

private:
    Support::SqlConverterFactory& m_converters;
    Support::SqlCTypeMetadataFactory& m_cMetadataFactory;
};

} // namespace DSI
} // namespace Tolva
