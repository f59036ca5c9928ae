// The default bulk converter factory.
#include "DSI/SqlToCBulkConverterFactory.h"

#include "DSI/SqlToCBulkConverter.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

namespace Tolva {
namespace DSI {

using namespace Tolva::Support;

// Decides whether cells of one SQL type can be converted in bulk to one C type, and builds the
// converter when they can. Create answers a refusal with a null pointer, so a caller must test the
// result. The factory and the converters it makes hold the converter factory by reference, so it
// must outlive them.
SqlToCBulkConverterFactory::SqlToCBulkConverterFactory(SqlConverterFactory& in_converters,
                                                       SqlCTypeMetadataFactory& in_cMetadataFactory)
    : m_converters(in_converters), m_cMetadataFactory(in_cMetadataFactory)
{}

AutoPtr<ISqlToCBulkConverter> SqlToCBulkConverterFactory::Create(const SqlTypeMetadata& in_sqlMetadata,
                                                                 const SqlCTypeMetadata& in_cMetadata,
                                                                 IWarningListener& in_warningListener) const
{
    const tolva_int16 cType = in_cMetadata.GetSqlCType();
    // SQL_C_DEFAULT takes its C type from the SQL type, so it counts as textual here. A character
    // column bound to SQL_C_LONG is not textual and depends on CanConvert alone.
    const bool textualTarget =
        (SQL_C_CHAR == cType) || (SQL_C_WCHAR == cType) || (SQL_C_BINARY == cType) || (SQL_C_DEFAULT == cType);
    if ((textualTarget && in_sqlMetadata.IsCharacterOrBinaryType()) ||
        !m_converters.CanConvert(in_sqlMetadata.GetTDWType(), in_cMetadata.GetTDWType()))
    {
        return AutoPtr<ISqlToCBulkConverter>();
    }
    return AutoPtr<ISqlToCBulkConverter>(
        new SqlToCBulkConverter(m_converters, m_cMetadataFactory, in_cMetadata, in_warningListener));
}

} // namespace DSI
} // namespace Tolva
