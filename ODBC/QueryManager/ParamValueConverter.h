// Reads one input parameter value from the application's buffer (NULL,
// default, data at execution or a value), sizes the SQL value and converts
// it with the parameter's cached C-to-SQL converter.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/ICToSqlConverter.h"

#include <sqltypes.h>
#include <vector>

namespace Tolva {
namespace Support {
class IWarningListener;
class SqlCData;
class SqlConverterFactory;
class SqlData;
class TypeConversionInfo;
} // namespace Support

namespace ODBC {

class DataParamSource;
class Statement;

using namespace Tolva::Support;

class ParamValueConverter
{
public:
    explicit ParamValueConverter(Statement& in_statement);
    // Takes the other's converters over.
    ParamValueConverter(ParamValueConverter& io_other);
    ~ParamValueConverter();

    ICToSqlConverter& GetConverter(tolva_uint16 in_paramNum, SqlCData& in_source, SqlData& in_target);
    static SQLLEN GetLengthOfSourceData(const void* in_data, const SQLLEN* in_lengthPtr, tolva_signed_native in_paramSet,
                                        tolva_uint16 in_paramNum);
    // HY009 "InvalidNullPointerInputParamConv".
    [[noreturn]] static void ThrowInvalidUseOfNullPointerException(tolva_signed_native in_paramSet,
                                                                   tolva_uint16 in_paramNum);
    // True when the target holds the row's value, NULL or default; false
    // for data at execution.
    bool ConvertInputParamValue(const SQLLEN* in_octetLengthPtr, const SQLLEN* in_indicatorPtr, SqlCData& io_source,
                                tolva_signed_native in_paramSet, tolva_uint16 in_paramNum, DataParamSource& io_target);
    void Reset();
    IWarningListener* GetListener() const { return m_listener; }

private:
    ParamValueConverter& operator=(const ParamValueConverter&) = delete;

    void SizeTarget(SqlCData& in_source, SqlData& io_target, tolva_signed_native in_length) const;

    std::vector<ICToSqlConverter*> m_converters;
    IWarningListener* m_listener;
    SqlConverterFactory* m_factory;
    TypeConversionInfo* m_typeConversionInfo;
};

} // namespace ODBC
} // namespace Tolva
