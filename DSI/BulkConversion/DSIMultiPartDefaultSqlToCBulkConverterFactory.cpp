// A connection's default bulk converter factory over the two range factories.
#include "DSI/BulkConversion/DSIMultiPartDefaultSqlToCBulkConverterFactory.h"

#include "DSI/BulkConversion/DSISqlToCBulkConverterFactoryForSqlRange.h"

namespace Tolva {
namespace DSI {

using namespace Tolva::Support;

// Splits the SQL types between two table-driven factories, both made here for the same connection
// and owned by this object. Create looks only at the SQL type code and forwards the request. The
// chosen factory resolves a default C type itself and returns an empty pointer for a pair without
// a builder.
DSIMultiPartDefaultSqlToCBulkConverterFactory::DSIMultiPartDefaultSqlToCBulkConverterFactory(
    IConnection& in_connection)
    : m_charToFloat(InitializeDSIDefaultSqlToCBulkConverterFactory_CharToFloat(in_connection)),
      m_doubleToMax(InitializeDSIDefaultSqlToCBulkConverterFactory_DoubleToMax(in_connection))
{}

DSIMultiPartDefaultSqlToCBulkConverterFactory::~DSIMultiPartDefaultSqlToCBulkConverterFactory()
{
    m_doubleToMax.Clear();
    m_charToFloat.Clear();
}

AutoPtr<ISqlToCBulkConverter> DSIMultiPartDefaultSqlToCBulkConverterFactory::Create(
    const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata,
    IWarningListener& in_warningListener) const
{
    // The split relies on the numeric order of TDWType: codes above TDW_SQL_FLOAT belong to the
    // second table.
    if (TDW_SQL_FLOAT < in_sqlMetadata.GetTDWType())
    {
        return m_doubleToMax->Create(in_sqlMetadata, in_cMetadata, in_warningListener);
    }
    // Without this test a lower code would reach the first factory, which subtracts TDW_SQL_CHAR
    // to get its row and would index outside its table.
    if (TDW_SQL_CHAR > in_sqlMetadata.GetTDWType())
    {
        // No SQL metadata carries a C type code.
        return AutoPtr<ISqlToCBulkConverter>();
    }
    return m_charToFloat->Create(in_sqlMetadata, in_cMetadata, in_warningListener);
}

} // namespace DSI
} // namespace Tolva
