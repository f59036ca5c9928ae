// Turns a column definition of CREATE TABLE (names, type name, type parameters.
#include "VAZAziruz/DSIExt/DSIExtColumnFactory.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "Support/LocalizableStringVecBuilder.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Builds a result set column from the parts of a column definition. CreateColumn first tries
// CreateCustomColumn, and if that yields nothing it looks up the SQL type by name through the data
// engine's context, fills in the column metadata and creates the type metadata. The parameter
// count is checked against the type before the parameters are applied, and the finished type is
// validated before the column is made. Bad type names and surplus parameters end in an SQL error
// that carries the type name.
[[noreturn]] void ThrowColumnFactoryError(SESqlErrorType in_error, const tolva_wstring& in_typeName)
{
    LocalizableStringVecBuilder parameters(1);
    parameters.AddParameter(in_typeName);
    TOLVA_THROW(SESqlErrorException(SESqlError(in_error), parameters.GetParameters()));
}

// Interval types whose last field is seconds take a seconds precision too.
bool IsColumnFactorySecondsInterval(tolva_int16 in_sqlType)
{
    switch (in_sqlType)
    {
        case SQL_INTERVAL_SECOND:
        case SQL_INTERVAL_DAY_TO_SECOND:
        case SQL_INTERVAL_HOUR_TO_SECOND:
        case SQL_INTERVAL_MINUTE_TO_SECOND: return true;
        default: return false;
    }
}

// Accepts both the ODBC 2.x codes and the SQL_TYPE_ codes of ODBC 3.x, so either form of the type
// takes a precision.
bool IsColumnFactoryTimeOrTimestamp(tolva_int16 in_sqlType)
{
    switch (in_sqlType)
    {
        case SQL_TIME:
        case SQL_TIMESTAMP:
        case SQL_TYPE_TIME:
        case SQL_TYPE_TIMESTAMP: return true;
        default: return false;
    }
}

// How many type parameters the type takes at most.
size_t ColumnFactoryMaxParameters(const SqlTypeMetadata& in_metadata)
{
    if (in_metadata.IsCharacterOrBinaryType())
    {
        return 1;
    }
    if (in_metadata.IsIntervalType())
    {
        // INTERVAL DAY(3) TO SECOND(2) may give both a leading and a seconds precision; INTERVAL
        // YEAR(3) has only the leading one.
        return IsColumnFactorySecondsInterval(in_metadata.GetSqlType()) ? 2 : 1;
    }
    if (IsColumnFactoryTimeOrTimestamp(in_metadata.GetSqlType()))
    {
        return 1;
    }
    if (in_metadata.IsExactNumericType())
    {
        return 2;
    }
    // For any other type even a single parameter is one too many.
    return 0;
}

// Tests the type classes in the same order as ColumnFactoryMaxParameters, and the two must stay in
// step. The count must have been checked before: the last branch takes every remaining type as
// having precision and scale, which holds only because types that allow no parameters arrive with
// an empty list.
void ApplyColumnFactoryParameters(const std::vector<tolva_wstring>& in_parameters, SqlTypeMetadata& io_metadata,
                                  DSIColumnMetadata& io_columnMetadata)
{
    // Keeps the defaults of the new type metadata and protects the reads of element 0 below.
    if (in_parameters.empty())
    {
        return;
    }
    if (io_metadata.IsCharacterOrBinaryType())
    {
        const tolva_uint32 length = NumberConverter::ConvertWStringToUInt32(in_parameters[0], true);
        io_metadata.SetLengthOrIntervalPrecision(length);
        // The length is held in two places that must agree: VARCHAR(20) sets 20 in the type
        // metadata and here.
        io_columnMetadata.m_charOrBinarySize = length;
    }
    else if (io_metadata.IsIntervalType())
    {
        // The leading precision shares its slot with the character length, while the seconds
        // precision goes to the ordinary precision: DAY(3) TO SECOND(2) stores 3 here and 2 below.
        io_metadata.SetLengthOrIntervalPrecision(NumberConverter::ConvertWStringToUIntNative(in_parameters[0], true));
        if (in_parameters.size() > 1)
        {
            io_metadata.SetPrecision(NumberConverter::ConvertWStringToInt16(in_parameters[1], true));
        }
    }
    else if (IsColumnFactoryTimeOrTimestamp(io_metadata.GetSqlType()))
    {
        io_metadata.SetPrecision(NumberConverter::ConvertWStringToInt16(in_parameters[0], true));
    }
    else
    {
        // DECIMAL(10, 2) sets precision 10 and scale 2; DECIMAL(10) does not set the scale.
        io_metadata.SetPrecision(NumberConverter::ConvertWStringToInt16(in_parameters[0], true));
        if (in_parameters.size() > 1)
        {
            io_metadata.SetScale(NumberConverter::ConvertWStringToInt16(in_parameters[1], true));
        }
    }
}

} // namespace

// A null engine is accepted here and matters only once CreateColumn has to look up a type name.
DSIExtColumnFactory::DSIExtColumnFactory(DSIExtSqlDataEngine* in_dataEngine) : m_dataEngine(in_dataEngine) {}

DSIExtColumnFactory::~DSIExtColumnFactory() {}

AutoPtr<DSIResultSetColumn> DSIExtColumnFactory::CreateColumn(const tolva_wstring& in_catalog,
                                                              const tolva_wstring& in_schema,
                                                              const tolva_wstring& in_table,
                                                              const tolva_wstring& in_column,
                                                              const tolva_wstring& in_typeName,
                                                              const std::vector<tolva_wstring>& in_typeParameters,
                                                              DSINullable in_nullable)
{
    AutoPtr<DSIResultSetColumn> custom =
        CreateCustomColumn(in_catalog, in_schema, in_table, in_column, in_typeName, in_typeParameters, in_nullable);
    // A custom column is returned as it is, without the name lookup, the parameter count check or
    // the validity check below.
    if (!custom.IsNull())
    {
        return custom;
    }

    TOLVA_ASSERT(nullptr != m_dataEngine);
    const tolva_int16 sqlType = m_dataEngine->GetContext()->GetSqlTypeForTypeName(in_typeName);
    // Zero is ODBC's SQL_UNKNOWN_TYPE and means here that the name has no SQL type.
    if (0 == sqlType)
    {
        ThrowColumnFactoryError(SE_ERR_INVALID_SQL_TYPE_SPECIFIED, in_typeName);
    }

    AutoPtr<DSIColumnMetadata> columnMetadata(new DSIColumnMetadata());
    columnMetadata->m_catalogName = in_catalog;
    columnMetadata->m_schemaName = in_schema;
    columnMetadata->m_tableName = in_table;
    columnMetadata->m_label = in_column;
    columnMetadata->m_name = in_column;
    columnMetadata->m_unnamed = in_column.IsEmpty();
    columnMetadata->m_nullable = in_nullable;

    AutoPtr<SqlTypeMetadata> metadata(
        SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(sqlType));
    // Only a surplus is refused: VARCHAR(10, 2) has 2 parameters against a limit of 1 and throws,
    // while VARCHAR without a length passes.
    if (in_typeParameters.size() > ColumnFactoryMaxParameters(*metadata))
    {
        ThrowColumnFactoryError(SE_ERR_INVALID_NUM_TYPE_PARAMS, in_typeName);
    }
    ApplyColumnFactoryParameters(in_typeParameters, *metadata, *columnMetadata);
    // Must follow the parameters, since it is their values that can make the type invalid.
    metadata->CheckValidity();
    return AutoPtr<DSIResultSetColumn>(new DSIResultSetColumn(metadata, columnMetadata));
}

// Returns a null column, which tells CreateColumn to go on with the engine's own types.
AutoPtr<DSIResultSetColumn> DSIExtColumnFactory::CreateCustomColumn(const tolva_wstring&, const tolva_wstring&,
                                                                    const tolva_wstring&, const tolva_wstring&,
                                                                    const tolva_wstring&,
                                                                    const std::vector<tolva_wstring>&, DSINullable)
{
    return AutoPtr<DSIResultSetColumn>();
}
