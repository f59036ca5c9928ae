// Groups of connection properties that belong together: catalog, schema,
// stored-procedure and transaction support, and the read-only state.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/AttributeData.h"

namespace Tolva {
namespace DSI {

class IConnection;

enum DSITransactionCapability
{
    DSI_TC_NONE = 0,
    DSI_TC_DML = 1,
    DSI_TC_ALL = 2,
    DSI_TC_DDL_COMMIT = 3,
    DSI_TC_DDL_IGNORE = 4
};

class DSIPropertyUtilities
{
public:
    static bool HasCatalogSupport(IConnection* in_connection);
    static bool HasSchemaSupport(IConnection* in_connection);
    static bool HasStoredProcedureSupport(IConnection* in_connection);
    static bool HasTransactionSupport(IConnection* in_connection);
    // What the data source says, else the application's read-only access mode.
    static bool IsReadOnly(IConnection* in_connection);

    static void SetCatalogSupport(IConnection* in_connection, bool in_isSupported);
    static void SetSchemaSupport(IConnection* in_connection, bool in_isSupported);
    static void SetStoredProcedureSupport(IConnection* in_connection, bool in_isSupported);
    // One of the DSITransactionCapability levels.
    static void SetTransactionSupport(IConnection* in_connection, unsigned int in_level);
    // The access mode stays read-write; the data source's own flag follows in_isReadOnly.
    static void SetReadOnly(IConnection* in_connection, bool in_isReadOnly);

    // A new value of the numeric type in_type; owned by the caller.
    static AttributeData* MakeNumericValue(AttributeType in_type, tolva_uint64 in_value);

    // Deletes the values a property map owns and empties it.
    template <typename PropertyMap>
    static void DeletePropertyValues(PropertyMap& io_map)
    {
        for (auto& property : io_map)
        {
            delete property.second;
        }
        io_map.clear();
    }

    // io_target's values are deleted; it gets copies of in_source's.
    template <typename PropertyMap>
    static void ClonePropertyValues(const PropertyMap& in_source, PropertyMap& io_target)
    {
        DeletePropertyValues(io_target);
        for (const auto& property : in_source)
        {
            io_target[property.first] = property.second->Clone();
        }
    }
};

} // namespace DSI
} // namespace Tolva
