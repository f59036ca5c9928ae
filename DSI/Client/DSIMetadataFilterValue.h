// The value holder of a metadata filter: an SQL type from the connection's
// factory and a value of that type, into which each row's value is read.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Tolva {
namespace DSI {

class IConnection;

class DSIMetadataFilterValue
{
public:
    DSIMetadataFilterValue(IConnection& in_connection, tolva_int16 in_sqlType);

    SqlTypeMetadata& GetTypeMetadata() const { return *m_typeMetadata; }
    SqlData* GetSqlData() const { return m_sqlData.Get(); }
    // (null, 0) for NULL.
    const tolva_byte* GetBytes() const;
    tolva_uint32 GetLength() const;

private:
    AutoPtr<SqlTypeMetadata> m_typeMetadata;
    AutoPtr<SqlData> m_sqlData;
};

} // namespace DSI
} // namespace Tolva
