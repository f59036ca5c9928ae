// Hands out the converter of a pair of types by table lookup on their
// TDWTypes: SQL to C, C to SQL and SQL to SQL. Read-only after
// construction and association, shared by all threads.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/ConverterBuilders.h"
#include "Support/TypedDataWrapper/TDWType.h"

namespace Tolva {
namespace Support {

class IConversionFlagsSource;
class IWarningListener;
class SqlCData;
class SqlData;
class TypeConversionInfo;
class TypeMetadata;

class SqlConverterFactory
{
public:
    SqlConverterFactory();
    virtual ~SqlConverterFactory() {}
    SqlConverterFactory(const SqlConverterFactory&) = delete;
    SqlConverterFactory& operator=(const SqlConverterFactory&) = delete;

    // Data stores with types of their own override these; the defaults decline.
    virtual bool CanConvertCustomCTypeToSql(tolva_int16 in_cType, TDWType in_target);
    virtual bool CanConvertSqlToCustomCType(TDWType in_source, tolva_int16 in_cType);
    virtual AutoPtr<ISqlToCConverter> CreateNewCustomSqlToCConverter(const SqlData& in_source, const SqlCData& in_target,
                                                                     IWarningListener* in_warningListener);
    virtual AutoPtr<ICToSqlConverter> CreateNewCustomCToSqlConverter(const SqlCData& in_source, const SqlData& in_target,
                                                                     IWarningListener* in_warningListener);
    virtual AutoPtr<ISqlToSqlConverter> CreateNewCustomSqlToSqlConverter(const SqlData& in_source,
                                                                         const SqlData& in_target,
                                                                         IWarningListener* in_warningListener);

    void AssociateTypeConversionInfo(TypeConversionInfo& in_typeConversionInfo);
    void AssociateConversionFlagsSource(IConversionFlagsSource& in_flagsSource);
    const TypeConversionInfo& GetTypeConversionInfo() const;

    // The caller owns the converter. A pair without one throws
    // InvalidTypeConversionException (TL_ERR_DATA_CONV_ALG_NOT_SUPPORTED).
    AutoPtr<ISqlToCConverter> CreateNewSqlToCConverter(const SqlData& in_source, const SqlCData& in_target,
                                                       IWarningListener* in_warningListener);
    AutoPtr<ICToSqlConverter> CreateNewCToSqlConverter(const SqlCData& in_source, const SqlData& in_target,
                                                       IWarningListener* in_warningListener);
    AutoPtr<ISqlToSqlConverter> CreateNewSqlToSqlConverter(const SqlData& in_source, const SqlData& in_target,
                                                           IWarningListener* in_warningListener);

    // Any of the three tables has a builder for the pair.
    bool CanConvert(TDWType in_source, TDWType in_target) const;

    [[noreturn]] void ThrowUnsupportedConversionException(const TypeMetadata& in_source,
                                                          const TypeMetadata& in_target) const;

protected:
    SqlToCBuilderFunction m_sqlToCConverterTable[TDW_TYPE_COUNT][TDW_TYPE_COUNT];
    SqlToSqlBuilderFunction m_sqlToSqlConverterTable[TDW_TYPE_COUNT][TDW_TYPE_COUNT];
    CToSqlBuilderFunction m_cToSqlConverterTable[TDW_TYPE_COUNT][TDW_TYPE_COUNT];
    TypeConversionInfo* m_typeConversionInfo;
    IConversionFlagsSource* m_conversionFlagsSource;
};

} // namespace Support
} // namespace Tolva
