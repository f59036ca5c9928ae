// The bulk converter factory of a range of SQL types: a table of cell
// builders indexed by SQL type and C type, filled once when it is made. A
// pair without a builder yields no converter.
#pragma once

#include "DSI/BulkConversion/SqlToCBulkBuilderFunction.h"
#include "DSI/IConnection.h"
#include "DSI/ISqlToCBulkConverter.h"
#include "DSI/ISqlToCBulkConverterFactory.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

namespace Tolva {
namespace DSI {

template <Support::TDWType StartSqlType, Support::TDWType EndSqlType>
class DSISqlToCBulkConverterFactoryForSqlRange : public ISqlToCBulkConverterFactory
{
public:
    static const int ROW_COUNT = EndSqlType - StartSqlType + 1;

    explicit DSISqlToCBulkConverterFactoryForSqlRange(IConnection& in_connection) : m_connection(in_connection)
    {
        for (SqlToCBulkBuilderRow& row : m_converterTable)
        {
            for (SqlToCBulkBuilderFunction& cell : row)
            {
                cell = nullptr;
            }
        }
        FillTable(m_converterTable);
    }

    Support::AutoPtr<ISqlToCBulkConverter> Create(const Support::SqlTypeMetadata& in_sqlMetadata,
                                                  const Support::SqlCTypeMetadata& in_cMetadata,
                                                  Support::IWarningListener&) const override
    {
        const Support::TDWType sourceType = in_sqlMetadata.GetTDWType();
        Support::TDWType targetType = in_cMetadata.GetTDWType();
        if (Support::TDW_C_DEFAULT == targetType)
        {
            targetType = m_connection.GetTypeConversionInfo().GetCDefaultType(sourceType);
        }
        TOLVA_ASSERT(sourceType >= StartSqlType);
        if ((sourceType > EndSqlType) || (targetType > Support::TDW_C_MAX))
        {
            return Support::AutoPtr<ISqlToCBulkConverter>();
        }
        const SqlToCBulkBuilderFunction builder = m_converterTable[sourceType - StartSqlType][targetType];
        if (nullptr == builder)
        {
            return Support::AutoPtr<ISqlToCBulkConverter>();
        }
        return builder(m_connection, in_sqlMetadata, in_cMetadata);
    }

private:
    // Defined with the builders of the range's cells, in the range's own unit.
    static void FillTable(SqlToCBulkBuilderRow (&io_table)[ROW_COUNT]);

    IConnection& m_connection;
    SqlToCBulkBuilderRow m_converterTable[ROW_COUNT];
};

typedef DSISqlToCBulkConverterFactoryForSqlRange<Support::TDW_SQL_CHAR, Support::TDW_SQL_FLOAT>
    DSISqlToCBulkConverterFactory_CharToFloat;
typedef DSISqlToCBulkConverterFactoryForSqlRange<Support::TDW_SQL_DOUBLE, Support::TDW_SQL_MAX>
    DSISqlToCBulkConverterFactory_DoubleToMax;

// Each range's table is filled, and its class instantiated, in that range's
// own unit.
template <>
void DSISqlToCBulkConverterFactory_CharToFloat::FillTable(SqlToCBulkBuilderRow (&io_table)[ROW_COUNT]);
template <>
void DSISqlToCBulkConverterFactory_DoubleToMax::FillTable(SqlToCBulkBuilderRow (&io_table)[ROW_COUNT]);
extern template class DSISqlToCBulkConverterFactoryForSqlRange<Support::TDW_SQL_CHAR, Support::TDW_SQL_FLOAT>;
extern template class DSISqlToCBulkConverterFactoryForSqlRange<Support::TDW_SQL_DOUBLE, Support::TDW_SQL_MAX>;

// The two ranges' factories for a connection; the caller owns them.
ISqlToCBulkConverterFactory* InitializeDSIDefaultSqlToCBulkConverterFactory_CharToFloat(IConnection& in_connection);
ISqlToCBulkConverterFactory* InitializeDSIDefaultSqlToCBulkConverterFactory_DoubleToMax(IConnection& in_connection);

} // namespace DSI
} // namespace Tolva
