// How the values written for columns take the columns' types: a DEFAULT takes its column's type.
#include "VAZAziruz/AETree/Statement/AEInsertValueTyping.h"

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/AETree/AESqlTypesLookupTable.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/ISupportedConversions.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Fits the values of a write to their columns, keeping no state between calls: results go straight
// into the value nodes. TypeValue picks the treatment by node type, handing a DEFAULT to
// TypeDefault and a literal to RetypeLiteral. CheckWritable is the separate test for a type clash;
// it rests on IsWritable and turns a refusal into the SQL error.
bool AEIsNumericType(const SqlTypeMetadata& in_type)
{
    return in_type.IsIntegerType() || in_type.IsApproximateNumericType() || in_type.IsExactNumericType();
}

// A DEFAULT takes the type of the column it fills.
template <typename DefaultT>
void AESetDefaultMetadata(DefaultT* in_default, SqlTypeMetadata* in_column)
{
    in_default->SetMetadata(in_column);
}

tolva_wstring AEColumnTypeName(tolva_int16 in_sqlType)
{
    return SingletonWrapperT<SqlDataTypeUtilities>::GetInstance()->GetStringForSqlType(in_sqlType);
}

} // namespace

void AEInsertValueTyping::RetypeLiteral(const SqlTypeMetadata& in_column, AELiteral& io_literal)
{
    const SqlTypeMetadata* literal = io_literal.GetMetadata();
    TOLVA_ASSERT_AS(literal, "literalMeta");
    // Equal types need no work, and a pair with a non-numeric side is left alone, so a character
    // literal bound for a numeric column keeps its character type.
    if ((in_column.GetSqlType() == literal->GetSqlType()) || !AEIsNumericType(in_column) ||
        !AEIsNumericType(*literal))
    {
        return;
    }
    // An exact numeric column imposes its own type: an SQL_INTEGER literal for an SQL_DECIMAL
    // column becomes SQL_DECIMAL. For integer and approximate columns the lookup table decides
    // from both types, so the result need not be the column's type. Only the type code is passed
    // on, not precision or scale.
    const tolva_int16 type = in_column.IsExactNumericType()
                                 ? in_column.GetSqlType()
                                 : AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, &in_column, literal);
    io_literal.UpdateSqlType(type);
}

void AEInsertValueTyping::TypeDefault(AEValueExpr& io_default, SqlTypeMetadata* in_column)
{
    TOLVA_ASSERT_AS(in_column, "columnMeta");
    TOLVA_ASSERT(AE_NT_VX_DEFAULT == io_default.GetNodeType());
    AESetDefaultMetadata(io_default.GetAsDefault(), in_column);
}

// True tells that the node was a DEFAULT or a literal, not that its type changed: RetypeLiteral
// may have returned without touching it.
bool AEInsertValueTyping::TypeValue(AEValueExpr& io_value, SqlTypeMetadata* in_column)
{
    TOLVA_ASSERT_AS(in_column, "columnMeta");
    switch (io_value.GetNodeType())
    {
    case AE_NT_VX_DEFAULT: TypeDefault(io_value, in_column); return true;
    case AE_NT_VX_LITERAL: RetypeLiteral(*in_column, *io_value.GetAsLiteral()); return true;
    default: return false;
    }
}

bool AEInsertValueTyping::IsWritable(const SqlTypeMetadata& in_source, const SqlTypeMetadata& in_column,
                                     DSIExtDataEngineContext& in_context)
{
    // Equal type codes are accepted before the provider or the converters are asked, so an
    // interval always fits a column of the same interval type.
    if (in_source.GetSqlType() == in_column.GetSqlType())
    {
        return true;
    }
    // A multi-field interval never becomes one number (as in CAST).
    const bool multiFieldInterval = (SQL_INTERVAL_YEAR_TO_MONTH <= in_source.GetSqlType()) &&
                                    (in_source.GetSqlType() <= SQL_INTERVAL_MINUTE_TO_SECOND);
    // The range test relies on ODBC numbering the multi-field intervals without gaps, 107 to 113:
    // SQL_INTERVAL_DAY_TO_SECOND (110) is caught, while the single-field SQL_INTERVAL_DAY (103)
    // goes on to the conversion checks.
    if (multiFieldInterval && (in_column.IsExactNumericType() || in_column.IsIntegerType()))
    {
        return false;
    }
    const ISupportedConversions* conversions = in_context.GetCustomBehaviorProvider()->GetSupportedConversions();
    TOLVA_ASSERT(conversions);
    // Both must agree: the provider judges by SQL type codes, the converter factory by the TDW
    // types behind them.
    return conversions->IsSupportedConversion(in_source.GetSqlType(), in_column.GetSqlType()) &&
           in_context.GetSqlConverterFactory().CanConvert(in_source.GetTDWType(), in_column.GetTDWType());
}

void AEInsertValueTyping::CheckWritable(AEValueExpr& in_value, const SqlTypeMetadata& in_column,
                                        DSIExtDataEngineContext& in_context)
{
    // These values have no settled type of their own to compare, so they leave before the metadata
    // is read.
    if ((AE_NT_VX_DEFAULT == in_value.GetNodeType()) || in_value.IsUntypedNull() || in_value.HasDynamicParameterExpr())
    {
        return;
    }
    const SqlTypeMetadata* source = in_value.GetMetadata();
    // A value without metadata passes as well; the null test must come first because IsWritable
    // takes a reference.
    if ((nullptr == source) || IsWritable(*source, in_column, in_context))
    {
        return;
    }
    std::vector<tolva_wstring> parameters;
    parameters.push_back(AEColumnTypeName(in_column.GetSqlType()));
    parameters.push_back(AEColumnTypeName(source->GetSqlType()));
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INCOMP_TYPE_FOR_INSERT), parameters));
}
