// A connection's default bulk converter factory: forwards each request by
// SQL type to the factory of CHAR to FLOAT or of DOUBLE to the largest.
#pragma once

#include "DSI/ISqlToCBulkConverterFactory.h"
#include "Support/AutoPtr.h"

namespace Tolva {
namespace DSI {

class IConnection;

class DSIMultiPartDefaultSqlToCBulkConverterFactory : public ISqlToCBulkConverterFactory
{
public:
    // The factory must not outlive the connection.
    explicit DSIMultiPartDefaultSqlToCBulkConverterFactory(IConnection& in_connection);
    ~DSIMultiPartDefaultSqlToCBulkConverterFactory() override;

    Support::AutoPtr<ISqlToCBulkConverter> Create(const Support::SqlTypeMetadata& in_sqlMetadata,
                                                  const Support::SqlCTypeMetadata& in_cMetadata,
                                                  Support::IWarningListener& in_warningListener) const override;

private:
    Support::AutoPtr<ISqlToCBulkConverterFactory> m_charToFloat;
    Support::AutoPtr<ISqlToCBulkConverterFactory> m_doubleToMax;
};

} // namespace DSI
} // namespace Tolva
