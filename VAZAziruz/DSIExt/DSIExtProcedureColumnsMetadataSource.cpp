// SQLProcedureColumns: for each listed procedure that opens, one row per parameter in order.
#include "VAZAziruz/DSIExt/DSIExtProcedureColumnsMetadataSource.h"

#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/IResult.h"
#include "DSI/IResults.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "VAZAziruz/DSIExt/DSIExtColumnDescription.h"
#include "VAZAziruz/DSIExt/DSIExtMetadataOutput.h"
#include "VAZAziruz/DSIExt/DSIExtParameterMetadata.h"
#include "VAZAziruz/DSIExt/DSIExtProcedure.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"
#include "VAZAziruz/DSIExt/DSIExtTypeInfoRows.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Produces the catalog rows of stored procedures one Move at a time, holding one procedure open
// while its rows are read. GetCurrentColumn drives two walks over that procedure, first its
// parameters and then the columns of its result sets, and opens the next listed procedure when
// both are used up. The walk methods leave their position in member fields, and m_onParameter
// records which kind of row is current. GetMetadata relies on that flag to choose between the
// parameter and the result column, so it gives meaningful answers only after a Move that returned
// true.
tolva_uint16 ProcedureResultColumnCount(IResult* in_result)
{
    IColumns* columns = (nullptr == in_result) ? nullptr : in_result->GetSelectColumns();
    return (nullptr == columns) ? 0 : columns->GetColumnCount();
}

} // namespace

// The engine is dereferenced while the base is being initialised, so it must not be null, and the
// pointer is kept without ownership. The walk flags begin as "nothing opened yet"; no procedure is
// opened until the first Move.
DSIExtProcedureColumnsMetadataSource::DSIExtProcedureColumnsMetadataSource(
    const DSIMetadataRestrictions& in_restrictions, AutoPtr<DSIExtMetadataHelper> in_helper,
    DSIExtSqlDataEngine* in_dataEngine)
    : DSIExtPartiallyFilteredMetadataSource(in_restrictions, in_helper, DSI_PROCEDURE_NAME_COLUMN_TAG,
                                            !in_dataEngine->IsODBCVersion3()),
      m_dataEngine(in_dataEngine), m_results(nullptr), m_currentParameter(0), m_currentResult(nullptr),
      m_columns(nullptr), m_resultColumnIndex(0), m_started(false), m_onParameter(true), m_firstIsReturnValue(false),
      m_parameterWalkStarted(false), m_resultWalkStarted(false)
{
    // Reads m_dataEngine, so it has to stay in the body, after the initialisers have run.
    InitializeTypeNames();
}

DSIExtProcedureColumnsMetadataSource::~DSIExtProcedureColumnsMetadataSource()
{
}

// Builds the lookup that TypeNameOf uses. Because emplace leaves an existing key alone, when
// several type names share one SQL type code the first one the engine reports is kept.
void DSIExtProcedureColumnsMetadataSource::InitializeTypeNames()
{
    DSIExtTypeInfoRows::ForEachType(*m_dataEngine, [this](const tolva_wstring& in_name, tolva_int16 in_sqlType) {
        m_typeNames.emplace(in_sqlType, in_name);
    });
}

// The result and column pointers are reached through the procedure, so they are cleared together
// with it. m_started is left as it is: once rows have been read, a Move after this finds no
// procedure and returns false instead of continuing down the list.
void DSIExtProcedureColumnsMetadataSource::CloseCursor()
{
    m_procedure.Reset();
    m_results = nullptr;
    m_currentResult = nullptr;
    m_columns = nullptr;
}

// Replaces the open procedure with the next one and returns false at the end of the list. All
// state taken from the previous procedure is renewed here, since its result pointers must not be
// used once it has been let go. m_currentParameter and m_resultColumnIndex are not touched,
// because each walk sets its own index when it starts.
bool DSIExtProcedureColumnsMetadataSource::GetNextProcedure()
{
    m_procedure = OpenNextListedProcedure(*m_dataEngine, "DSIExtProcedureColumnsMetadataSource");
    m_results = m_procedure.IsNull() ? nullptr : m_procedure->GetResults();
    m_currentResult = nullptr;
    m_columns = nullptr;
    m_parameterWalkStarted = false;
    m_resultWalkStarted = false;
    m_firstIsReturnValue = false;
    return !m_procedure.IsNull();
}

// The offset is ignored; each accepted call advances by one row. The first call opens a procedure
// before looking for a row, while later calls continue from the saved walk position.
bool DSIExtProcedureColumnsMetadataSource::Move(DSIDirection in_direction, tolva_signed_native)
{
    DSIExtMetadataOutput::CheckForwardMove(in_direction);
    if (!m_started)
    {
        m_started = true;
        if (!GetNextProcedure())
        {
            return false;
        }
        m_onParameter = true;
    }
    return GetCurrentColumn();
}

// Finds the next row, crossing procedure boundaries where needed. With two parameters and one
// result set of three columns, calls one and two give the parameters; call three runs off the
// parameter list and falls through to result column 0; calls four and five give columns 1 and 2;
// call six moves on to the next procedure.
bool DSIExtProcedureColumnsMetadataSource::GetCurrentColumn()
{
    // Reached after the list has ended or the cursor was closed, so repeated calls keep returning
    // false.
    if (m_procedure.IsNull())
    {
        return false;
    }
    if (m_onParameter && GetCurrentParameterColumn())
    {
        return true;
    }
    // A procedure with neither parameters nor result columns yields no row, so the loop keeps
    // opening procedures until one has a row or the list ends.
    for (;;)
    {
        if (GetCurrentResultSetColumn())
        {
            return true;
        }
        if (!GetNextProcedure())
        {
            return false;
        }
        m_onParameter = true;
        if (GetCurrentParameterColumn())
        {
            return true;
        }
    }
}

// Steps to the next parameter, or to the first when the walk has not started.
// m_parameterWalkStarted is what keeps index 0 from being skipped by the increment. When it
// returns false, m_onParameter is false too, so later calls to GetCurrentColumn go straight to the
// result sets.
bool DSIExtProcedureColumnsMetadataSource::GetCurrentParameterColumn()
{
    std::vector<DSIExtParameterMetadata*>* parameters = m_procedure->GetParameters();
    if (m_parameterWalkStarted)
    {
        ++m_currentParameter;
        if ((nullptr == parameters) || (m_currentParameter >= parameters->size()))
        {
            m_onParameter = false;
            m_parameterWalkStarted = false;
            return false;
        }
        return true;
    }
    if ((nullptr == parameters) || parameters->empty())
    {
        m_onParameter = false;
        return false;
    }
    m_currentParameter = 0;
    m_onParameter = true;
    m_parameterWalkStarted = true;
    // Remembered for the whole procedure because it shifts the ordinal of every parameter, not
    // just the first.
    m_firstIsReturnValue = (DSI_PARAM_RETURN_VALUE == parameters->front()->GetParameterType());
    return true;
}

// Steps to the next result column, moving to a later result when the current one is exhausted. It
// returns false when no result has columns left, and the caller must then open another procedure.
bool DSIExtProcedureColumnsMetadataSource::GetCurrentResultSetColumn()
{
    if (nullptr == m_results)
    {
        m_onParameter = true;
        return false;
    }
    if (m_resultWalkStarted)
    {
        ++m_resultColumnIndex;
    }
    else
    {
        // The result list keeps its own position, so it is rewound before the walk relies on
        // GetCurrentResult being the first one. An empty list gives a null result, which counts as
        // zero columns.
        m_results->Reset();
        m_currentResult = m_results->GetCurrentResult();
        m_resultWalkStarted = true;
        m_resultColumnIndex = 0;
    }
    // Serves both the step within a result and the very first column. A first result without
    // columns fails the test at index 0 and falls through to the search below.
    if (m_resultColumnIndex < ProcedureResultColumnCount(m_currentResult))
    {
        m_onParameter = false;
        m_columns = m_currentResult->GetSelectColumns();
        return true;
    }
    while (m_results->Next())
    {
        m_currentResult = m_results->GetCurrentResult();
        // Row counts have no columns.
        if (0 < ProcedureResultColumnCount(m_currentResult))
        {
            m_resultColumnIndex = 0;
            m_onParameter = false;
            m_columns = m_currentResult->GetSelectColumns();
            return true;
        }
    }
    // Clears the walk so that the next procedure starts with its parameters and rewinds its own
    // results.
    m_resultWalkStarted = false;
    m_resultColumnIndex = 0;
    m_onParameter = true;
    return false;
}

// Valid only while a parameter row is current; the assertion checks the index against a freshly
// fetched list.
DSIExtParameterMetadata& DSIExtProcedureColumnsMetadataSource::CurrentParameter() const
{
    std::vector<DSIExtParameterMetadata*>* parameters = m_procedure->GetParameters();
    TOLVA_ASSERT(parameters && (m_currentParameter < parameters->size()) && (*parameters)[m_currentParameter]);
    return *(*parameters)[m_currentParameter];
}

// Prefers the engine's own name for the type and falls back to the generic name for the code when
// the engine lists none.
tolva_wstring DSIExtProcedureColumnsMetadataSource::TypeNameOf(tolva_int16 in_sqlType) const
{
    std::map<tolva_int16, tolva_wstring>::const_iterator found = m_typeNames.find(in_sqlType);
    if (m_typeNames.end() != found)
    {
        return found->second;
    }
    return m_dataEngine->GetContext()->GetSqlDataTypeUtilities().GetStringForSqlType(in_sqlType);
}

// Answers in three stages: identifier columns from the base, columns that are null for both kinds
// of rows, then the columns that depend on the kind of row. The returned flag and "answered" are
// separate, because a false return may still be a complete answer.
bool DSIExtProcedureColumnsMetadataSource::GetMetadata(DSIOutputMetadataColumnTag in_columnTag, SqlData* io_data,
                                                       tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    bool answered = false;
    const bool more = GetIdentifierData(in_columnTag, io_data, in_offset, in_maxSize, answered);
    if (answered)
    {
        return more;
    }
    switch (in_columnTag)
    {
        case DSI_REMARKS_COLUMN_TAG:
        case DSI_COLUMN_DEF_COLUMN_TAG:
        case DSI_NUMERIC_PRECISION_COLUMN_TAG:
        case DSI_NUMERIC_SCALE_COLUMN_TAG:
        case DSI_GUID_COLUMN_TAG:
        case DSI_TYPE_GUID_COLUMN_TAG:
        case DSI_PROPID_COLUMN_TAG:
        case DSI_ROWSET_NUMBER_COLUMN_TAG:
        case DSI_IS_NULL_COLUMN_TAG: return DSIExtMetadataOutput::Null(io_data);
        default: break;
    }
    return m_onParameter ? GetParameterData(in_columnTag, io_data, in_offset, in_maxSize)
                         : GetResultColumnData(in_columnTag, io_data, in_offset, in_maxSize);
}

// Callers try this first and handle the tag themselves when out_answered comes back false; the
// return value has no meaning in that case. in_size is the parameter's length or the result
// column's size.
bool DSIExtProcedureColumnsMetadataSource::GetTypeData(DSIOutputMetadataColumnTag in_columnTag,
                                                       const SqlTypeMetadata& in_type, tolva_uint32 in_size,
                                                       SqlData* io_data, tolva_signed_native in_offset,
                                                       tolva_signed_native in_maxSize, bool& out_answered)
{
    out_answered = true;
    switch (in_columnTag)
    {
        case DSI_DATA_TYPE_COLUMN_TAG:
            return DSIExtMetadataOutput::Int16(NormalizeDatetimeType(in_type.GetSqlType()), io_data);
        case DSI_DATA_TYPE_NAME_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(TypeNameOf(in_type.GetSqlType()), io_data, in_offset, in_maxSize);
        case DSI_BUFFER_LENGTH_COLUMN_TAG:
            return DSIExtMetadataOutput::Int32(DSIExtColumnDescription::BufferLength(in_type, in_size), io_data);
        case DSI_DECIMAL_DIGITS_COLUMN_TAG:
            // The source of the digits depends on the type family: a time type gives its
            // fractional seconds precision, an exact numeric its scale, an interval its precision.
            // A DECIMAL(10,2) therefore answers 2, and a character type answers null.
            if (in_type.IsTimeType())
            {
                return DSIExtMetadataOutput::Int16(static_cast<tolva_int16>(in_type.GetLengthOrIntervalPrecision()),
                                                   io_data);
            }
            if (in_type.IsExactNumericType())
            {
                return DSIExtMetadataOutput::Int16(in_type.GetScale(), io_data);
            }
            if (in_type.IsIntervalType())
            {
                return DSIExtMetadataOutput::Int16(in_type.GetPrecision(), io_data);
            }
            return DSIExtMetadataOutput::Null(io_data);
        case DSI_NUM_PREC_RADIX_COLUMN_TAG:
            if (in_type.IsExactNumericType() || in_type.IsApproximateNumericType())
            {
                return DSIExtMetadataOutput::Int32(in_type.GetNumPrecRadix(), io_data);
            }
            return DSIExtMetadataOutput::Null(io_data);
        // In ODBC the verbose code of a datetime type is the same for dates, times and timestamps;
        // the subcode in the next case tells them apart.
        case DSI_SQL_DATA_TYPE_COLUMN_TAG: return DSIExtMetadataOutput::Int16(in_type.GetVerboseType(), io_data);
        case DSI_SQL_DATETIME_SUB_COLUMN_TAG:
            // Zero stands for a type without a subcode and is reported as null.
            return (0 == in_type.GetIntervalCode()) ? DSIExtMetadataOutput::Null(io_data)
                                                    : DSIExtMetadataOutput::Int16(in_type.GetIntervalCode(), io_data);
        case DSI_CHAR_OCTET_LENGTH_COLUMN_TAG:
        {
            tolva_int32 length = 0;
            return DSIExtColumnDescription::CharOctetLength(in_type, in_size, length)
                       ? DSIExtMetadataOutput::Int32(length, io_data)
                       : DSIExtMetadataOutput::Null(io_data);
        }
        case DSI_UNSIGNED_ATTRIBUTE_COLUMN_TAG:
            if (m_dataEngine->GetContext()->GetSqlDataTypeUtilities().IsNumericType(in_type.GetSqlType()))
            {
                return DSIExtMetadataOutput::Int16(in_type.IsUnsigned() ? 1 : 0, io_data);
            }
            return DSIExtMetadataOutput::Null(io_data);
        case DSI_USER_DATA_TYPE_COLUMN_TAG:
            return DSIExtMetadataOutput::Int16(static_cast<tolva_int16>(in_type.GetUserDataType()), io_data);
        default: out_answered = false; return false;
    }
}

// Answers for the current parameter. Type columns are filled from its metadata first, and the
// switch covers what depends on the parameter itself.
bool DSIExtProcedureColumnsMetadataSource::GetParameterData(DSIOutputMetadataColumnTag in_columnTag, SqlData* io_data,
                                                            tolva_signed_native in_offset,
                                                            tolva_signed_native in_maxSize)
{
    DSIExtParameterMetadata& parameter = CurrentParameter();
    bool answered = false;
    const bool more =
        GetTypeData(in_columnTag, *parameter.GetMetadata(), parameter.GetLength(), io_data, in_offset, in_maxSize,
                    answered);
    if (answered)
    {
        return more;
    }
    const bool isReturnValue = (DSI_PARAM_RETURN_VALUE == parameter.GetParameterType());
    switch (in_columnTag)
    {
        case DSI_COLUMN_NAME_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(parameter.GetName(), io_data, in_offset, in_maxSize);
        case DSI_PROCEDURE_COLUMN_TYPE_COLUMN_TAG:
            return DSIExtMetadataOutput::Int16(static_cast<tolva_int16>(parameter.GetParameterType()), io_data);
        case DSI_COLUMN_SIZE_COLUMN_TAG: return DSIExtMetadataOutput::Int32(parameter.GetPrecision(), io_data);
        case DSI_NULLABLE_COLUMN_TAG:
            // A return value is reported as not nullable whatever its metadata says; the
            // IS_NULLABLE text below follows the same rule so that the two columns agree.
            return DSIExtMetadataOutput::Int16(isReturnValue ? SQL_NO_NULLS : parameter.IsNullable(), io_data);
        case DSI_ORDINAL_POSITION_COLUMN_TAG:
            // ODBC gives a return value ordinal 0 and the first real parameter ordinal 1. A
            // parameter numbered 0 thus gets 0 when a return value leads the list, and 1 when none
            // does.
            return DSIExtMetadataOutput::Int32(parameter.GetParameterNumber() + (m_firstIsReturnValue ? 0 : 1),
                                               io_data);
        case DSI_IS_NULLABLE_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(isReturnValue ? tolva_wstring(L"NO")
                                                            : DSIExtColumnDescription::IsNullableText(
                                                                  parameter.IsNullable()),
                                              io_data, in_offset, in_maxSize);
        case DSI_IS_RESULT_SET_COLUMN_TAG: return DSIExtMetadataOutput::Int16(0, io_data);
        default: DSIExtMetadataOutput::ThrowUnknownTag(in_columnTag);
    }
}

// Answers for the current result column. m_columns and m_resultColumnIndex are set by
// GetCurrentResultSetColumn, which must have returned true for this row.
bool DSIExtProcedureColumnsMetadataSource::GetResultColumnData(DSIOutputMetadataColumnTag in_columnTag,
                                                               SqlData* io_data, tolva_signed_native in_offset,
                                                               tolva_signed_native in_maxSize)
{
    TOLVA_ASSERT(m_columns);
    IColumn* column = m_columns->GetColumn(m_resultColumnIndex);
    bool answered = false;
    const bool more =
        GetTypeData(in_columnTag, *column->GetMetadata(), column->GetColumnSize(), io_data, in_offset, in_maxSize,
                    answered);
    if (answered)
    {
        return more;
    }
    switch (in_columnTag)
    {
        case DSI_COLUMN_NAME_COLUMN_TAG:
        {
            tolva_wstring name;
            column->GetName(name);
            return DSIExtMetadataOutput::Text(name, io_data, in_offset, in_maxSize);
        }
        case DSI_PROCEDURE_COLUMN_TYPE_COLUMN_TAG: return DSIExtMetadataOutput::Int16(SQL_RESULT_COL, io_data);
        case DSI_COLUMN_SIZE_COLUMN_TAG:
            return DSIExtMetadataOutput::Int32(static_cast<tolva_int32>(column->GetColumnSize()), io_data);
        case DSI_NULLABLE_COLUMN_TAG: return DSIExtMetadataOutput::Int16(column->IsNullable(), io_data);
        // The index is zero-based and restarts with each result set, so the first column of every
        // set has ordinal 1.
        case DSI_ORDINAL_POSITION_COLUMN_TAG: return DSIExtMetadataOutput::Int32(m_resultColumnIndex + 1, io_data);
        case DSI_IS_NULLABLE_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(DSIExtColumnDescription::IsNullableText(column->IsNullable()), io_data,
                                              in_offset, in_maxSize);
        case DSI_IS_RESULT_SET_COLUMN_TAG: return DSIExtMetadataOutput::Int16(1, io_data);
        default: DSIExtMetadataOutput::ThrowUnknownTag(in_columnTag);
    }
}
