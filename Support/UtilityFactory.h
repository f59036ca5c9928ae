// The factory through which the data store interface obtains the SQL type
// services. A data store derives from it to supply its own; the argument-free
// metadata factory goes through the two-encoding form, so overriding that one
// changes both.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/ICU/EncodingType.h"

namespace Tolva {
namespace DSI {
class IConnection;
} // namespace DSI

namespace Support {

class SqlCDataTypeUtilities;
class SqlCTypeMetadataFactory;
class SqlConverterFactory;
class SqlDataFactory;
class SqlDataTypeUtilities;
class SqlTypeMetadataFactory;

class UtilityFactory
{
public:
    UtilityFactory() : m_associatedConnection(nullptr) {}
    virtual ~UtilityFactory();

    // Each created object belongs to the caller.
    virtual AutoPtr<SqlConverterFactory> CreateSqlConverterFactory();
    virtual AutoPtr<SqlDataFactory> CreateSqlDataFactory();
    virtual AutoPtr<SqlDataTypeUtilities> CreateSqlDataTypeUtilities();
    // With the process's database char and wide char encodings.
    virtual AutoPtr<SqlTypeMetadataFactory> CreateSqlTypeMetadataFactory();
    virtual AutoPtr<SqlTypeMetadataFactory> CreateSqlTypeMetadataFactory(EncodingType in_defaultCharEncoding,
                                                                         EncodingType in_defaultWideCharEncoding);
    virtual AutoPtr<SqlCDataTypeUtilities> CreateSqlCDataTypeUtilities();
    virtual AutoPtr<SqlCTypeMetadataFactory> CreateSqlCTypeMetadataFactory();

    // Set by each connection while it is constructed; not owned.
    void AssociateConnection(DSI::IConnection& in_connection) { m_associatedConnection = &in_connection; }
    const DSI::IConnection* GetAssociatedConnection() const { return m_associatedConnection; }

private:
    UtilityFactory(const UtilityFactory&) = delete;
    UtilityFactory& operator=(const UtilityFactory&) = delete;

    DSI::IConnection* m_associatedConnection;
};

} // namespace Support
} // namespace Tolva
