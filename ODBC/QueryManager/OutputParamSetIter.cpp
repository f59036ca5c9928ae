// Walks the output rows of one execution for the engine.
#include "ODBC/QueryManager/OutputParamSetIter.h"

#include "DSI/IConnection.h"
#include "DSI/IStatement.h"
#include "ODBC/DataProcessing/OutputDataFixedWidthConverter.h"
#include "ODBC/DataProcessing/OutputDataMultipartConverter.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/Exceptions/DataWarningOrError.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/QueryManager/ParameterSetStatusSet.h"
#include "ODBC/Statement/Statement.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"
#include "Support/UnalignedAccess.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Offers output rows to the engine and copies what it wrote into the application's buffers. The
// copying trails by one step: Next first pushes out the row that was current and then moves on, so
// the last row is delivered by the call that returns false. UpdateAPD must have attached an
// application descriptor before Next runs; it pairs the sources with their records, and attaching
// or detaching drops the earlier pairs and converters. PushOutput converts the values, and
// HandleConversionResult turns each outcome into nothing, a warning or an exception.
OutputParamSetIter::OutputParamSetIter(Statement& in_statement, ParameterSetStatusSet& in_statusSet,
                                       const ParameterSets& in_sets, tolva_uint16 in_numParams)
    : m_statement(in_statement), m_apd(nullptr), m_set(*in_statement.GetIPD(), in_numParams, false),
      m_diagManager(in_statement.GetDiagManager()), m_statusSet(in_statusSet), m_sets(in_sets),
      m_iterator(in_sets, false), m_hasCurrentRow(false)
{
    UpdateAPD(in_statement.GetCurrentAPD());
}

OutputParamSetIter::~OutputParamSetIter() {}

tolva_unsigned_native OutputParamSetIter::GetParameterSetIndex()
{
    return static_cast<tolva_unsigned_native>(m_set.GetParameterSetIndex());
}

tolva_unsigned_native OutputParamSetIter::GetParameterSetCount()
{
    return static_cast<tolva_unsigned_native>(m_sets.GetNumParameterSets());
}

void OutputParamSetIter::UpdateAPD(AppDescriptor* in_apd)
{
    m_converters.clear();
    // Sized by the total number of parameters because slots are found by parameter number minus
    // one: sources for parameters 2 and 5 use slots 1 and 4.
    m_converters.resize(m_set.GetTotalNumParams());
    m_isMultipart.assign(m_set.GetTotalNumParams(), false);
    m_apd = in_apd;
    m_bindings.clear();
    // Null detaches. The bindings are already cleared by now, so no pointer into the previous
    // descriptor stays behind.
    if (nullptr == in_apd)
    {
        return;
    }
    for (const std::unique_ptr<ExecuteParamSource>& source : m_set.GetSources())
    {
        AppDescriptorRecord* record = in_apd->FindRecord(static_cast<SQLSMALLINT>(source->GetParameterNumber()));
        // A parameter without a record gets no binding, and PushOutput passes over it.
        if (nullptr != record)
        {
            m_bindings.emplace_back(source.get(), record);
        }
    }
}

bool OutputParamSetIter::Next()
{
    TOLVA_ASSERT_AS(nullptr != m_apd, "APD not set!");
    // False on the first call, when the engine has not yet been given a row to write.
    if (m_hasCurrentRow)
    {
        try
        {
            const tolva_uint64 row = m_iterator.GetApplicationRow();
            for (const auto& binding : m_bindings)
            {
                // Sets the row for all bindings first, since PushOutput reads data, length and
                // indicator at the record's current offset.
                binding.second->SetOffset(row);
            }
            PushOutput();
        }
        catch (...)
        {
            // The status is set before the set moves on, because the index comes from the set.
            // Moving on before the rethrow lets a further call continue with the next row and not
            // push the failed one again.
            m_statusSet.SetStatus(static_cast<tolva_unsigned_native>(m_set.GetParameterSetIndex()),
                                  DSI::DSI_PARAMSET_ERROR);
            m_set.Next();
            m_hasCurrentRow = m_iterator.Next();
            throw;
        }
    }
    m_set.Next();
    m_hasCurrentRow = m_iterator.Next();
    return m_hasCurrentRow;
}

void OutputParamSetIter::PushOutput()
{
    DSI::IConnection& connection = *m_statement.GetDSIStatement()->GetParentConnection();
    // A negative index is passed on as -2, so -1 becomes -2 while 3 stays 3.
    const tolva_signed_native row = (0 > m_set.GetParameterSetIndex()) ? -2 : m_set.GetParameterSetIndex();
    for (const auto& binding : m_bindings)
    {
        ExecuteParamSource& source = *binding.first;
        AppDescriptorRecord& record = *binding.second;
        const tolva_uint16 parameter = source.GetParameterNumber();
        SQLLEN* indicator = record.GetIndicatorAtOffset();
        SQLLEN* length = record.GetOctetLengthAtOffset();
        // Without a data buffer the indicator has to hold SQL_NULL_DATA, which skips the
        // parameter; a missing indicator or another value throws. The test precedes the one for
        // written values, so it applies even where the engine wrote nothing.
        if (nullptr == record.GetDataPtr())
        {
            if ((nullptr != indicator) && (SQL_NULL_DATA == Support::LoadUnaligned<SQLLEN>(indicator)))
            {
                continue;
            }
            TOLVA_THROW(ErrorException(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR,
                                       tolva_wstring("InvalidStrOrBuffLen"), row, parameter));
        }
        // A row the engine did not write keeps the application's own value
        // rather than the one of an earlier row.
        if (!source.WasSqlDataForOutputRequested())
        {
            continue;
        }
        // Lowered once the value is taken; left raised, it would make the next row look written
        // even if the engine skipped it.
        source.ClearSqlDataForOutputRequested();
        SqlData* value = source.GetSqlData();
        SqlCData& target = record.GetData();
        std::unique_ptr<OutputDataConverter>& converter = m_converters[parameter - 1];
        // A converter is made for the first value written and kept for later rows, which only swap
        // in their data. The multipart choice is kept with it until UpdateAPD clears both.
        if (!converter)
        {
            m_isMultipart[parameter - 1] = OutputDataMultipartConverter::RequiresMultipartConverter(
                connection, value->GetMetadata()->GetSqlType(), target.GetMetadata()->GetSqlCType());
            if (m_isMultipart[parameter - 1])
            {
                // Detach gives up the returned pointer's ownership, so that the unique_ptr alone
                // deletes the converter.
                converter.reset(OutputDataMultipartConverter::MakeNewOutputParameterMultipartConverter(
                                    connection, &m_diagManager, parameter, value)
                                    .Detach());
            }
            else
            {
                converter.reset(OutputDataFixedWidthConverter::MakeNewOutputParameterFixedWidthConverter(
                                    connection, &m_diagManager, parameter, value)
                                    .Detach());
            }
        }
        else
        {
            converter->ResetSqlData(*value);
        }
        int outcome = CONVERTER_OUTPUT_DONE;
        if (m_isMultipart[parameter - 1])
        {
            // The cast is unchecked and relies on m_isMultipart having been set when this
            // converter was made; the two tables must change together.
            OutputDataMultipartConverter& multipart = static_cast<OutputDataMultipartConverter&>(*converter);
            SQLSMALLINT cType = target.GetMetadata()->GetSqlCType();
            // SQL_C_DEFAULT is replaced by the concrete C type that follows from the value's own
            // type, so the comparison below and the strategy work with a real type.
            if (SQL_C_DEFAULT == cType)
            {
                cType = TypeConversionInfo::GetSqlTypeForTDWType(
                    TypeConversionInfo::GetCDefaultType(value->GetMetadata()->GetTDWType()));
            }
            // A strategy is built for the first value and again only if the C type differs from
            // the one it was built for.
            if ((nullptr == multipart.GetStrategy()) || (multipart.GetStrategy()->GetCType() != cType))
            {
                multipart.InitializeStrategy(cType);
            }
            multipart.ResetForNewValue();
            multipart.GetStrategy()->SetTarget(&target);
            outcome = multipart.Convert(length, indicator, row);
        }
        else
        {
            OutputDataFixedWidthConverter& fixedWidth = static_cast<OutputDataFixedWidthConverter&>(*converter);
            fixedWidth.SetTarget(target, false);
            outcome = fixedWidth.ConvertFixedWidthType(length, indicator, row);
        }
        HandleConversionResult(outcome, row, parameter);
    }
}

void OutputParamSetIter::HandleConversionResult(int in_outcome, tolva_signed_native in_row, tolva_uint16 in_column)
{
    switch (in_outcome)
    {
    case CONVERTER_OUTPUT_DONE: return;
    case CONVERTER_OUTPUT_NULL_WITHOUT_INDICATOR:
        // Leaves through the catch in Next, so the row is marked as failed and its remaining
        // parameters are not copied.
        TOLVA_THROW(DataWarningOrError(true, DIAG_INDICATOR_VAR_NOT_SUPPLIED, tolva_wstring("NullIndPtrNotSupplied"),
                                       in_row, in_column));
    case CONVERTER_OUTPUT_TRUNCATED:
    {
        const DiagManager::CellCoordinate cell = {in_row, in_column};
        // Truncation is only a warning on this row and parameter; the row keeps its status and the
        // loop goes on to the next parameter.
        m_diagManager.PostTruncationWarnings(&cell, 1);
        return;
    }
    default: TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(in_outcome));
    }
}

} // namespace ODBC
} // namespace Tolva
