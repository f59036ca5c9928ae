// The value holder of a metadata filter: an SQL type from the connection's factory and a value of that type.
#include "DSI/Client/DSIMetadataFilterValue.h"

#include "DSI/IConnection.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

namespace Tolva {
namespace DSI {

DSIMetadataFilterValue::DSIMetadataFilterValue(IConnection& in_connection, tolva_int16 in_sqlType)
    : m_typeMetadata(
          in_connection.GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(in_sqlType, false, TDW_BUFFER_OWNED)),
      m_sqlData(in_connection.GetSqlDataFactory().CreateNewSqlData(m_typeMetadata.Get()))
{
}

const tolva_byte* DSIMetadataFilterValue::GetBytes() const
{
    return m_sqlData->IsNull() ? nullptr : static_cast<const tolva_byte*>(m_sqlData->GetBuffer());
}

tolva_uint32 DSIMetadataFilterValue::GetLength() const
{
    return m_sqlData->IsNull() ? 0 : m_sqlData->GetLength();
}

} // namespace DSI
} // namespace Tolva
