// Walks the input rows of one execution for the engine.
#include "ODBC/QueryManager/InputParamSetIter.h"

#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/QueryManager/ParameterSetStatusSet.h"
#include "ODBC/QueryManager/PreConvertedPushedParameterData.h"
#include "ODBC/Statement/Statement.h"
#include "Support/LogHelpers.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/UnalignedAccess.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// Feeds the input rows of one execution to the engine, reading a row's bound values only when the
// engine steps to it. Next advances the row iterator and the reused parameter set together;
// PullInput then walks the set's sources, and ConvertOne fills each from the application's buffer
// or from the store of values converted ahead, or marks it as pushed. When a row fails, its
// remaining stored values are skipped so that the store stays in step, and the row is marked as
// failed before the exception goes on.
bool InputIterIsAtExec(const SQLLEN* in_octetLength)
{
    if (nullptr == in_octetLength)
    {
        return false;
    }
    const SQLLEN octetLength = Support::LoadUnaligned<SQLLEN>(in_octetLength);
    // SQL_LEN_DATA_AT_EXEC(n) yields -100 - n, so a length of 20 arrives as -120 and passes the
    // second test; SQL_NTS (-3) and plain lengths pass neither.
    return (SQL_DATA_AT_EXEC == octetLength) || (SQL_LEN_DATA_AT_EXEC_OFFSET >= octetLength);
}

} // namespace

// The application descriptor is bound by reference here, so a later change of the statement's
// current one is not followed.
InputParamSetIter::InputParamSetIter(Statement& in_statement, tolva_uint16 in_numParams, const ParameterSets& in_sets,
                                     ParamValueConverter& io_converter, PreConvertedPushedParameterData* in_cache,
                                     ParameterSetStatusSet& in_statusSet)
    : m_apd(*in_statement.GetCurrentAPD()), m_set(*in_statement.GetIPD(), in_numParams, true), m_sets(in_sets),
      m_iterator(in_sets, false), m_cache(in_cache), m_converter(io_converter), m_statusSet(in_statusSet)
{}

tolva_unsigned_native InputParamSetIter::GetParameterSetIndex()
{
    return static_cast<tolva_unsigned_native>(m_set.GetParameterSetIndex());
}

tolva_unsigned_native InputParamSetIter::GetParameterSetCount()
{
    return static_cast<tolva_unsigned_native>(m_sets.GetNumParameterSets());
}

bool InputParamSetIter::Next()
{
    if (!m_iterator.Next())
    {
        return false;
    }
    // The set's index serves statuses and error positions, the iterator's application row serves
    // buffer offsets, so the two have to move together.
    m_set.Next();
    PullInput(m_iterator.GetApplicationRow());
    return true;
}

void InputParamSetIter::PullInput(tolva_uint64 in_row)
{
    // Once the stored values could not be stepped over, no later row may
    // read them: each fails instead of taking another row's value.
    if (m_outOfStep)
    {
        m_statusSet.SetStatus(static_cast<tolva_unsigned_native>(m_set.GetParameterSetIndex()),
                              DSI::DSI_PARAMSET_ERROR);
        TOLVA_THROW(ODBCInternalException(tolva_wstring("ParameterValuesOutOfStep")));
    }
    const std::vector<std::unique_ptr<ExecuteParamSource>>& sources = m_set.GetSources();
    for (size_t i = 0; i < sources.size(); ++i)
    {
        const tolva_uint16 paramNum = sources[i]->GetParameterNumber();
        AppDescriptorRecord* record = m_apd.FindRecord(static_cast<SQLSMALLINT>(paramNum));
        TOLVA_ASSERT_AS(nullptr != record, "APD record");
        try
        {
            // Must come before ConvertOne, which reads the buffer, length and indicator at the
            // record's current offset.
            record->SetOffset(in_row);
            ConvertOne(*sources[i], *record, paramNum);
        }
        catch (...)
        {
            TR4CE(1, "Converting parameter %u of row %zu failed", static_cast<unsigned>(paramNum),
                  static_cast<size_t>(in_row));
            // The values waiting in the store for this row's later
            // parameters are stepped over, so later rows read their own.
            try
            {
                // Starts at the failing parameter itself: if the second of four sources fails, the
                // second, third and fourth are considered, while the first has already been
                // converted.
                for (size_t j = i; j < sources.size(); ++j)
                {
                    const tolva_uint16 later = sources[j]->GetParameterNumber();
                    AppDescriptorRecord* laterRecord = m_apd.FindRecord(static_cast<SQLSMALLINT>(later));
                    laterRecord->SetOffset(in_row);
                    const SQLLEN* octet =
                        laterRecord->GetOctetLengthAtOffset();
                    const SQLLEN* indicator =
                        laterRecord->GetIndicatorAtOffset();
                    // Skips only where a stored value is expected: the length asks for data at
                    // execution, the indicator is not SQL_NULL_DATA and the store knows the
                    // parameter. Skipping more than that would shift the values of later rows.
                    if (InputIterIsAtExec(octet) &&
                        ((nullptr == indicator) || (SQL_NULL_DATA != Support::LoadUnaligned<SQLLEN>(indicator))) &&
                        (nullptr != m_cache) && m_cache->HasContext(later))
                    {
                        m_cache->SkipNextConvertedValue(later);
                    }
                }
            }
            catch (...)
            {
                m_outOfStep = true;
            }
            // The row was processed and failed, whether or not the engine
            // goes on with the next one.
            m_statusSet.SetStatus(static_cast<tolva_unsigned_native>(m_set.GetParameterSetIndex()),
                                  DSI::DSI_PARAMSET_ERROR);
            throw;
        }
    }
}

void InputParamSetIter::ConvertOne(ExecuteParamSource& io_source, AppDescriptorRecord& in_record,
                                   tolva_uint16 in_paramNum)
{
    // Sources are reused from row to row, so this precedes anything written for the new row.
    io_source.ResetForRow();
    const tolva_signed_native set = m_set.GetParameterSetIndex();
    SQLLEN* indicator = in_record.GetIndicatorAtOffset();
    SqlCData& data = in_record.GetData();
    const SQLLEN given = (nullptr == indicator) ? 0 : Support::LoadUnaligned<SQLLEN>(indicator);
    // A null buffer is refused when the indicator holds a length or SQL_NTS, for example 0 or 12.
    // SQL_NULL_DATA (-1) and the data-at-execution values go on, as does a parameter without an
    // indicator.
    if ((nullptr == data.GetBuffer()) && (nullptr != indicator) && ((0 <= given) || (SQL_NTS == given)))
    {
        ParamValueConverter::ThrowInvalidUseOfNullPointerException(set, in_paramNum);
    }
    SQLLEN* octet = in_record.GetOctetLengthAtOffset();
    // True means the value is settled; false leaves it to the store or to pushing.
    if (m_converter.ConvertInputParamValue(octet, indicator, data, set, in_paramNum, io_source))
    {
        return;
    }
    if ((nullptr != m_cache) && m_cache->HasContext(in_paramNum))
    {
        // False from the store stands for a parameter that takes its default, not for an error.
        if (!m_cache->GetNextConvertedValue(in_paramNum, *io_source.GetSqlData()))
        {
            io_source.SetInputDefaultValue(true);
        }
        return;
    }
    // Nothing is stored for this parameter, so the source is marked and gets no value here.
    io_source.SetPushed(true);
}

} // namespace ODBC
} // namespace Tolva
