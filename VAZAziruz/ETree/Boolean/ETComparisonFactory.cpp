#include "VAZAziruz/ETree/Boolean/ETComparisonFactory.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/ICollation.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Boolean/ComparisonAlgorithms/ETCharFunctorT.h"
#include "VAZAziruz/ETree/Boolean/ComparisonAlgorithms/ETComparisonFunctorT.h"
#include "VAZAziruz/ETree/Boolean/ETCharComparisonT.h"
#include "VAZAziruz/ETree/Boolean/ETComparisonT.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_COMPARISON_FACTORY_UNIT = "ETree/Boolean/ETComparisonFactory";

bool IsComparisonOperator(SEComparisonType in_compType)
{
    return static_cast<tolva_uint32>(in_compType) <= static_cast<tolva_uint32>(SE_COMP_LE);
}

template <typename T>
ETBooleanExpr* CreateComparison(SEComparisonType in_compType, SqlTypeMetadata* in_metadata,
                                SharedPtr<ETValueExpr> in_left, SharedPtr<ETValueExpr> in_right)
{
    switch (in_compType)
    {
    case SE_COMP_EQ:
        return new ETComparisonT<ETEQFunctorT<T>>(in_compType, in_metadata, in_left, in_right);
    case SE_COMP_NE:
        return new ETComparisonT<ETNEFunctorT<T>>(in_compType, in_metadata, in_left, in_right);
    case SE_COMP_GT:
        return new ETComparisonT<ETGTFunctorT<T>>(in_compType, in_metadata, in_left, in_right);
    case SE_COMP_GE:
        return new ETComparisonT<ETGEFunctorT<T>>(in_compType, in_metadata, in_left, in_right);
    case SE_COMP_LT:
        return new ETComparisonT<ETLTFunctorT<T>>(in_compType, in_metadata, in_left, in_right);
    case SE_COMP_LE:
        return new ETComparisonT<ETLEFunctorT<T>>(in_compType, in_metadata, in_left, in_right);
    }
    SETHROW_INVALID_ARG(ET_COMPARISON_FACTORY_UNIT);
}

template <bool B>
ETBooleanExpr* CreateCharComparisonOf(SEComparisonType in_compType, SqlTypeMetadata* in_metadata,
                                      SharedPtr<ETValueExpr> in_left, SharedPtr<ETValueExpr> in_right,
                                      AutoPtr<ICollator> in_collator)
{
    switch (in_compType)
    {
    case SE_COMP_EQ:
        return new ETCharComparisonT<ETEQCharFunctorT<B>>(in_compType, in_metadata, in_left, in_right, in_collator);
    case SE_COMP_NE:
        return new ETCharComparisonT<ETNECharFunctorT<B>>(in_compType, in_metadata, in_left, in_right, in_collator);
    case SE_COMP_GT:
        return new ETCharComparisonT<ETGTCharFunctorT<B>>(in_compType, in_metadata, in_left, in_right, in_collator);
    case SE_COMP_GE:
        return new ETCharComparisonT<ETGECharFunctorT<B>>(in_compType, in_metadata, in_left, in_right, in_collator);
    case SE_COMP_LT:
        return new ETCharComparisonT<ETLTCharFunctorT<B>>(in_compType, in_metadata, in_left, in_right, in_collator);
    case SE_COMP_LE:
        return new ETCharComparisonT<ETLECharFunctorT<B>>(in_compType, in_metadata, in_left, in_right, in_collator);
    }
    // The operator was checked by the caller.
    TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(in_compType));
}

ETBooleanExpr* CreateCharComparison(SEComparisonType in_compType, SqlTypeMetadata* in_metadata,
                                    SharedPtr<ETValueExpr> in_left, SharedPtr<ETValueExpr> in_right,
                                    AutoPtr<ICollator> in_collator, bool in_treatNullAsEmptyString)
{
    if (in_collator.IsNull())
    {
        TOLVA_THROW(SEInvalidArgumentException(Tolva::VAZAziruz::TL_EK_INVALID_ARG, SESourcePosition(ET_COMPARISON_FACTORY_UNIT, 52)));
    }
    if (in_treatNullAsEmptyString)
    {
        if (!IsComparisonOperator(in_compType))
        {
            TOLVA_THROW(
                SEInvalidArgumentException(Tolva::VAZAziruz::TL_EK_INVALID_ARG, SESourcePosition(ET_COMPARISON_FACTORY_UNIT, 71)));
        }
        return CreateCharComparisonOf<true>(in_compType, in_metadata, in_left, in_right, in_collator);
    }
    if (!IsComparisonOperator(in_compType))
    {
        TOLVA_THROW(SEInvalidArgumentException(Tolva::VAZAziruz::TL_EK_INVALID_ARG, SESourcePosition(ET_COMPARISON_FACTORY_UNIT, 90)));
    }
    return CreateCharComparisonOf<false>(in_compType, in_metadata, in_left, in_right, in_collator);
}

template <typename S, typename U>
ETBooleanExpr* CreateBySign(SEComparisonType in_compType, SqlTypeMetadata* in_metadata,
                            SharedPtr<ETValueExpr> in_left, SharedPtr<ETValueExpr> in_right)
{
    return in_metadata->IsUnsigned() ? CreateComparison<U>(in_compType, in_metadata, in_left, in_right)
                                     : CreateComparison<S>(in_compType, in_metadata, in_left, in_right);
}

} // namespace

ETBooleanExpr* ETComparisonFactory::MakeNewComparison(SEComparisonType in_compType, SqlTypeMetadata* in_metadata,
                                                      const DSIColumnMetadata& in_columnMetadata,
                                                      SharedPtr<ETValueExpr> in_leftOperand,
                                                      SharedPtr<ETValueExpr> in_rightOperand,
                                                      IFunctorFactory* in_functorFactory, bool in_isEmptyStringNull)
{
    if (in_leftOperand.IsNull() || in_rightOperand.IsNull() || (nullptr == in_metadata))
    {
        SETHROW_INVALID_ARG(ET_COMPARISON_FACTORY_UNIT);
    }
    if (ETComparison* custom = MakeNewCustomComparison(in_compType, in_metadata, in_columnMetadata, in_leftOperand,
                                                       in_rightOperand, in_functorFactory))
    {
        return custom;
    }
    const SharedPtr<ICollation> dsiCollation = in_columnMetadata.m_collation;
    TOLVA_ASSERT(!dsiCollation.IsNull());
    const SqlTypeMetadata& metadata = *in_metadata;
    switch (metadata.GetSqlType())
    {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
        return CreateCharComparison(in_compType, in_metadata, in_leftOperand, in_rightOperand,
                                    dsiCollation->CreateCollator(metadata.GetEncoding()), in_isEmptyStringNull);
    case SQL_BIT:
        return CreateComparison<tolva_uint8>(in_compType, in_metadata, in_leftOperand, in_rightOperand);
    case SQL_TINYINT:
        return CreateBySign<tolva_int8, tolva_uint8>(in_compType, in_metadata, in_leftOperand, in_rightOperand);
    case SQL_SMALLINT:
        return CreateBySign<tolva_int16, tolva_uint16>(in_compType, in_metadata, in_leftOperand, in_rightOperand);
    case SQL_INTEGER:
        return CreateBySign<tolva_int32, tolva_uint32>(in_compType, in_metadata, in_leftOperand, in_rightOperand);
    case SQL_BIGINT:
        return CreateBySign<tolva_int64, tolva_uint64>(in_compType, in_metadata, in_leftOperand, in_rightOperand);
    case SQL_REAL:
        return CreateComparison<tolva_double32>(in_compType, in_metadata, in_leftOperand, in_rightOperand);
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return CreateComparison<tolva_double64>(in_compType, in_metadata, in_leftOperand, in_rightOperand);
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return CreateComparison<TDWExactNumericType>(in_compType, in_metadata, in_leftOperand, in_rightOperand);
    case SQL_DATE:
    case SQL_TYPE_DATE:
        return CreateComparison<TDWDate>(in_compType, in_metadata, in_leftOperand, in_rightOperand);
    case SQL_TIME:
    case SQL_TYPE_TIME:
        return CreateComparison<TDWTime>(in_compType, in_metadata, in_leftOperand, in_rightOperand);
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
        return CreateComparison<TDWTimestamp>(in_compType, in_metadata, in_leftOperand, in_rightOperand);
    case SQL_INTERVAL_YEAR:
    case SQL_INTERVAL_MONTH:
    case SQL_INTERVAL_DAY:
    case SQL_INTERVAL_HOUR:
    case SQL_INTERVAL_MINUTE:
        return CreateComparison<TDWSingleFieldInterval>(in_compType, in_metadata, in_leftOperand, in_rightOperand);
    case SQL_INTERVAL_SECOND:
        return CreateComparison<TDWSecondInterval>(in_compType, in_metadata, in_leftOperand, in_rightOperand);
    case SQL_INTERVAL_YEAR_TO_MONTH:
        return CreateComparison<TDWYearMonthInterval>(in_compType, in_metadata, in_leftOperand, in_rightOperand);
    case SQL_INTERVAL_DAY_TO_HOUR:
        return CreateComparison<TDWDayHourInterval>(in_compType, in_metadata, in_leftOperand, in_rightOperand);
    case SQL_INTERVAL_DAY_TO_MINUTE:
        return CreateComparison<TDWDayMinuteInterval>(in_compType, in_metadata, in_leftOperand, in_rightOperand);
    case SQL_INTERVAL_DAY_TO_SECOND:
        return CreateComparison<TDWDaySecondInterval>(in_compType, in_metadata, in_leftOperand, in_rightOperand);
    case SQL_INTERVAL_HOUR_TO_MINUTE:
        return CreateComparison<TDWHourMinuteInterval>(in_compType, in_metadata, in_leftOperand, in_rightOperand);
    case SQL_INTERVAL_HOUR_TO_SECOND:
        return CreateComparison<TDWHourSecondInterval>(in_compType, in_metadata, in_leftOperand, in_rightOperand);
    case SQL_INTERVAL_MINUTE_TO_SECOND:
        return CreateComparison<TDWMinuteSecondInterval>(in_compType, in_metadata, in_leftOperand, in_rightOperand);
    case SQL_GUID:
        return CreateComparison<TDWGuid>(in_compType, in_metadata, in_leftOperand, in_rightOperand);
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        SETHROW_INVALID_OPR(ET_COMPARISON_FACTORY_UNIT, "MakeNewComparison");
    default:
    {
        std::vector<tolva_wstring> parameters = SESourcePosition(ET_COMPARISON_FACTORY_UNIT, __LINE__);
        parameters.insert(parameters.begin(),
                          SingletonWrapperT<SqlDataTypeUtilities>::GetInstance()->GetStringForSqlType(
                              metadata.GetSqlType()));
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SQL_TYPE), parameters));
    }
    }
}

ETComparison* ETComparisonFactory::MakeNewCustomComparison(SEComparisonType in_compType, SqlTypeMetadata* in_metadata,
                                                           const DSIColumnMetadata& in_columnMetadata,
                                                           SharedPtr<ETValueExpr> in_leftOperand,
                                                           SharedPtr<ETValueExpr> in_rightOperand,
                                                           IFunctorFactory* in_functorFactory)
{
    TOLVA_ASSERT(in_functorFactory);
    AutoPtr<DSIExtBinaryBooleanFunctor> functor =
        in_functorFactory->CreateComparisonFunctor(in_compType, in_metadata, in_columnMetadata);
    if (functor.IsNull())
    {
        return nullptr;
    }
    return new ETComparison(in_compType, in_metadata, in_leftOperand, in_rightOperand, functor.Detach());
}
