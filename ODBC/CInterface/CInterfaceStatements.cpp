// The statement functions: preparing and executing, fetching, describing,
// binding, counting, cancelling and closing. The statement does every ODBC
// check; these functions move the arguments across, convert narrow text and
// choose the dispatch.
#include "ODBC/CInterface/CInterfaceFrame.h"
#include "ODBC/CInterface/CInterfaceUtilities.h"
#include "ODBC/CInterface/StatementCallTask.h"
#include "ODBC/Descriptor/DescriptorHelper.h"
#include "Support/LogHelpers.h"

#include <cinttypes>
#include <cstdio>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

using namespace Tolva;
using namespace Tolva::ODBC;

// SQLColAttribute's numeric attribute: SQLLEN* in the 64-bit and Unix
// headers, SQLPOINTER in the 32-bit Windows ones (the same pointer there).
#if defined(_WIN32) && !defined(_WIN64)
typedef SQLPOINTER StatementsNumericAttributePtr;
#else
// Either form converts with the static_cast to SQLLEN* that both column attribute functions apply,
// so their bodies need no conditional code.
typedef SQLLEN* StatementsNumericAttributePtr;
#endif

namespace {

// The direct functions report every failure by the general rule.
const bool STATEMENTS_GENERAL = false;

// Used by the narrow describing functions to refuse a length before a scratch buffer is built from
// it. Older records are cleared first because the wide method, which would otherwise handle the
// call, is never reached.
SQLRETURN StatementsRefuseLength(Statement& in_statement)
{
    in_statement.GetDiagManager().Clear();
    in_statement.GetDiagManager().PostError(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR,
                                            tolva_wstring("InvalidStrOrBuffLen"), -1, -1);
    return SQL_ERROR;
}

EncodingType StatementsAppEncoding(Statement& in_statement)
{
    return in_statement.GetParentConnection()->GetAppCharEncoding();
}

// Frame of the functions that run on the calling thread without a task object. Their bodies
// capture by reference, which is sound only while the body finishes before the entry point
// returns. A function moved from here to StatementsTask should switch to capturing by value as
// well.
template <typename Body>
SQLRETURN StatementsDirect(const char* in_function, tolva_uint16 in_functionID, SQLHSTMT in_handle, Body in_body)
{
    if (!CInterfaceFrame::CheckDriverAlive(in_function, __LINE__))
    {
        return SQL_ERROR;
    }
    return CInterfaceFrame::RunDirect<Statement>(in_function, in_functionID, in_handle, STATEMENTS_GENERAL, in_body);
}

// K: the task kind, or the function number of one that never runs on the pool.
template <typename K, typename Call>
SQLRETURN StatementsTaskOfKind(const char* in_function, SQLHSTMT in_handle, Call in_call)
{
    // The driver check precedes any use of the handle. The callable is taken by value, and the
    // entry points capture their arguments with [=], so a body does not depend on the stack frame
    // of the function that created it. The copies of pointers still refer to the application's
    // buffers.
    if (!CInterfaceFrame::CheckDriverAlive(in_function, __LINE__))
    {
        return SQL_ERROR;
    }
    FPExceptionDisabler floatingPoint;
    return DoStatementTask<K>(in_function, in_handle, in_call);
}

// The function number is a template argument, so each number yields its own kind at compile time.
// Narrow and wide forms share one: SQLPrepare and SQLPrepareW both use SQL_API_SQLPREPARE.
// SQLExecute, SQLFetch and SQLFetchScroll skip this helper and name kinds of their own.
template <tolva_uint16 ID, typename Call>
SQLRETURN StatementsTask(const char* in_function, SQLHSTMT in_handle, Call in_call)
{
    return StatementsTaskOfKind<SynchronousStatementKind<ID>>(in_function, in_handle, in_call);
}

// W picks the character type at compile time: true for the wide entry point, false for the narrow
// one. Unlike SQLPrepare, nothing is converted here. The text pointer and its length go to the
// task as given, so a change to how narrow statement text is converted has to be made for both
// routes.
template <bool W>
SQLRETURN StatementsExecDirect(const char* in_function, SQLHSTMT in_handle,
                               typename SQLExecDirectTask<W>::Char* in_text, SQLINTEGER in_length)
{
    if (!CInterfaceFrame::CheckDriverAlive(in_function, __LINE__))
    {
        return SQL_ERROR;
    }
    FPExceptionDisabler floatingPoint;
    typename SQLExecDirectTask<W>::TaskParameters parameters{in_text, in_length};
    return DoTask<SQLExecDirectTask<W>>(in_function, in_handle, parameters);
}

} // namespace

extern "C" {

SQLRETURN SQL_API SQLPrepareW(SQLHSTMT StatementHandle, SQLWCHAR* StatementText, SQLINTEGER TextLength)
{
    return StatementsTask<SQL_API_SQLPREPARE>("SQLPrepareW", StatementHandle, [=](Statement& in_statement) {
        return in_statement.SQLPrepareW(StatementText, TextLength);
    });
}

SQLRETURN SQL_API SQLPrepare(SQLHSTMT StatementHandle, SQLCHAR* StatementText, SQLINTEGER TextLength)
{
    return StatementsTask<SQL_API_SQLPREPARE>("SQLPrepare", StatementHandle, [=](Statement& in_statement) {
        // A null text skips the conversion and reaches the wide method with its length, so both
        // forms leave the decision on it to the same code.
        if (nullptr == StatementText)
        {
            return in_statement.SQLPrepareW(nullptr, TextLength);
        }
        // The conversion happens inside the body, so the wide text is a local that lives until
        // SQLPrepareW returns. Its own length is passed, since TextLength counts narrow units and
        // may also be SQL_NTS.
        const CInterfaceUtilities::NarrowInput text(StatementText, TextLength, false, false);
        return in_statement.SQLPrepareW(text.GetText(), text.GetLength());
    });
}

SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT StatementHandle, SQLWCHAR* StatementText, SQLINTEGER TextLength)
{
    return StatementsExecDirect<true>("SQLExecDirectW", StatementHandle, StatementText, TextLength);
}

SQLRETURN SQL_API SQLExecDirect(SQLHSTMT StatementHandle, SQLCHAR* StatementText, SQLINTEGER TextLength)
{
    return StatementsExecDirect<false>("SQLExecDirect", StatementHandle, StatementText, TextLength);
}

SQLRETURN SQL_API SQLExecute(SQLHSTMT StatementHandle)
{
    // Execution goes through the parent connection, with the statement as an argument, whereas the
    // other task bodies here call the statement itself.
    return StatementsTaskOfKind<SQLExecuteKind>("SQLExecute", StatementHandle, [](Statement& in_statement) {
        return in_statement.GetParentConnection()->SQLExecute(&in_statement);
    });
}

SQLRETURN SQL_API SQLFetch(SQLHSTMT StatementHandle)
{
    return StatementsTaskOfKind<SQLFetchKind>("SQLFetch", StatementHandle,
                                              [](Statement& in_statement) { return in_statement.SQLFetch(); });
}

SQLRETURN SQL_API SQLFetchScroll(SQLHSTMT StatementHandle, SQLSMALLINT FetchOrientation, SQLLEN FetchOffset)
{
    return StatementsTaskOfKind<SQLFetchScrollKind>("SQLFetchScroll", StatementHandle,
                                                    [=](Statement& in_statement) {
                                                        return in_statement.SQLFetchScroll(FetchOrientation,
                                                                                           FetchOffset);
                                                    });
}

namespace {

// SQLGetData as a task of the statement, when the driver lets it be
// cancelled or run asynchronously.
__attribute__((noinline)) SQLRETURN GetDataAsTask(SQLHSTMT in_handle, SQLUSMALLINT in_column, SQLSMALLINT in_targetType,
                                                  SQLPOINTER out_target, SQLLEN in_bufferLength,
                                                  SQLLEN* out_strLenOrInd)
{
    // Being kept out of line, the closure and the task setup add nothing to the body of
    // SQLGetData, which runs once per cell. Arguments are copied into the closure, while the
    // target and indicator are written through the application's own pointers.
    return StatementsTask<SQL_API_SQLGETDATA>("SQLGetData", in_handle, [=](Statement& in_statement) {
        return in_statement.SQLGetData(in_column, in_targetType, out_target, in_bufferLength, out_strLenOrInd);
    });
}

} // namespace

SQLRETURN SQL_API SQLGetData(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber, SQLSMALLINT TargetType,
                             SQLPOINTER TargetValue, SQLLEN BufferLength, SQLLEN* StrLen_or_IndPtr)
{
    if (Driver::s_allowSqlGetDataToBeCancelledOrRunAsynchronously)
    {
        return GetDataAsTask(StatementHandle, ColumnNumber, TargetType, TargetValue, BufferLength, StrLen_or_IndPtr);
    }
    // The state is read first, and the full check, which takes the function name and line, runs
    // only when the state is not ALIVE. Swapping the operands would make every cell pay for the
    // full check.
    if ((CInterfaceFrame::ALIVE != CInterfaceFrame::GetDriverState()) &&
        !CInterfaceFrame::CheckDriverAlive("SQLGetData", __LINE__))
    {
        return SQL_ERROR;
    }
    try
    {
        // The lookup sits inside the try block so that an exception from it cannot cross the C
        // boundary to the caller.
        Statement* statement = CInterfaceFrame::GetStatement(StatementHandle, "SQLGetData");
        if (nullptr == statement)
        {
            return SQL_INVALID_HANDLE;
        }
        // Every cell of a result read this way passes here: the statement
        // lock alone serializes it with the other calls. A task pending or a
        // synchronous call running elsewhere refuses it at once.
        if (!Driver::s_disableOdbcAsyncExecution && statement->IsBusyWithTask())
        {
            // The refusal is traced and returned as SQL_ERROR, and this path posts no diagnostic
            // record itself. When asynchronous execution is disabled for the driver, the busy test
            // is skipped altogether.
            TR4CE(1, "Already have a task or a synchronous call executing on this statement, DM should detect this!");
            return SQL_ERROR;
        }
        // This path uses neither DoStatementTask nor RunDirect and creates no floating-point
        // guard, so a step added to those shared frames does not reach an ordinary SQLGetData
        // call.
        return statement->SQLGetData(ColumnNumber, TargetType, TargetValue, BufferLength, StrLen_or_IndPtr);
    }
    catch (...)
    {
        CInterfaceFrame::ReportCurrentException<Statement>(StatementHandle, "SQLGetData");
        return SQL_ERROR;
    }
}

SQLRETURN SQL_API SQLMoreResults(SQLHSTMT StatementHandle)
{
    return StatementsTask<SQL_API_SQLMORERESULTS>("SQLMoreResults", StatementHandle,
                                                  [](Statement& in_statement) { return in_statement.SQLMoreResults(); });
}

SQLRETURN SQL_API SQLNumParams(SQLHSTMT StatementHandle, SQLSMALLINT* ParameterCountPtr)
{
    // Capturing by value copies the pointer, not the count it points to: the result is still
    // written into the application's variable when the body runs. The same holds for the output
    // pointers of the other task functions.
    return StatementsTask<SQL_API_SQLNUMPARAMS>("SQLNumParams", StatementHandle, [=](Statement& in_statement) {
        return in_statement.SQLNumParams(ParameterCountPtr);
    });
}

SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT StatementHandle, SQLSMALLINT* ColumnCountPtr)
{
    return StatementsTask<SQL_API_SQLNUMRESULTCOLS>("SQLNumResultCols", StatementHandle,
                                                    [=](Statement& in_statement) {
                                                        return in_statement.SQLNumResultCols(ColumnCountPtr);
                                                    });
}

SQLRETURN SQL_API SQLParamData(SQLHSTMT StatementHandle, SQLPOINTER* ValuePtrPtr)
{
    return StatementsTask<SQL_API_SQLPARAMDATA>("SQLParamData", StatementHandle, [=](Statement& in_statement) {
        return in_statement.SQLParamData(ValuePtrPtr);
    });
}

SQLRETURN SQL_API SQLPutData(SQLHSTMT StatementHandle, SQLPOINTER DataPtr, SQLLEN StrLen_or_Ind)
{
    return StatementsTask<SQL_API_SQLPUTDATA>("SQLPutData", StatementHandle, [=](Statement& in_statement) {
        return in_statement.SQLPutData(DataPtr, StrLen_or_Ind);
    });
}

SQLRETURN SQL_API SQLSetPos(SQLHSTMT StatementHandle, SQLSETPOSIROW RowNumber, SQLUSMALLINT Operation,
                            SQLUSMALLINT LockType)
{
    return StatementsTask<SQL_API_SQLSETPOS>("SQLSetPos", StatementHandle, [=](Statement& in_statement) {
        return in_statement.SQLSetPos(RowNumber, Operation, LockType);
    });
}

SQLRETURN SQL_API SQLDescribeParam(SQLHSTMT StatementHandle, SQLUSMALLINT ParameterNumber, SQLSMALLINT* DataTypePtr,
                                   SQLULEN* ParameterSizePtr, SQLSMALLINT* DecimalDigitsPtr, SQLSMALLINT* NullablePtr)
{
    return StatementsTask<SQL_API_SQLDESCRIBEPARAM>("SQLDescribeParam", StatementHandle, [=](Statement& in_statement) {
        return in_statement.SQLDescribeParam(ParameterNumber, DataTypePtr, ParameterSizePtr, DecimalDigitsPtr,
                                             NullablePtr);
    });
}

SQLRETURN SQL_API SQLDescribeColW(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber, SQLWCHAR* ColumnName,
                                  SQLSMALLINT BufferLength, SQLSMALLINT* NameLengthPtr, SQLSMALLINT* DataTypePtr,
                                  SQLULEN* ColumnSizePtr, SQLSMALLINT* DecimalDigitsPtr, SQLSMALLINT* NullablePtr)
{
    return StatementsTask<SQL_API_SQLDESCRIBECOL>("SQLDescribeColW", StatementHandle, [=](Statement& in_statement) {
        return in_statement.SQLDescribeColW(ColumnNumber, ColumnName, BufferLength, NameLengthPtr, DataTypePtr,
                                            ColumnSizePtr, DecimalDigitsPtr, NullablePtr);
    });
}

SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber, SQLCHAR* ColumnName,
                                 SQLSMALLINT BufferLength, SQLSMALLINT* NameLengthPtr, SQLSMALLINT* DataTypePtr,
                                 SQLULEN* ColumnSizePtr, SQLSMALLINT* DecimalDigitsPtr, SQLSMALLINT* NullablePtr)
{
    return StatementsTask<SQL_API_SQLDESCRIBECOL>("SQLDescribeCol", StatementHandle, [=](Statement& in_statement) {
        // A negative length is refused only together with a real buffer. A null ColumnName lets it
        // through to the wide method, as in a call that wants just the type and size of the
        // column.
        if ((nullptr != ColumnName) && (0 > BufferLength))
        {
            return StatementsRefuseLength(in_statement);
        }
        CInterfaceUtilities::NarrowOutput output(ColumnName, BufferLength, false,
                                                 CInterfaceUtilities::FAIL_ABOVE_SMALLINT);
        // The name is fetched into the scratch buffer, and the scratch length must fit SQLSMALLINT
        // because the wide method takes its length in that type. The type, size, digits and
        // nullability need no conversion and are written straight to the caller's variables.
        const SQLRETURN result = in_statement.SQLDescribeColW(
            ColumnNumber, output.GetScratch(),
            (nullptr == ColumnName) ? BufferLength : static_cast<SQLSMALLINT>(output.GetScratchLength()),
            NameLengthPtr, DataTypePtr, ColumnSizePtr, DecimalDigitsPtr, NullablePtr);
        if (!SQL_SUCCEEDED(result) || (nullptr == ColumnName))
        {
            return result;
        }
        // The name length is a character count, so it is passed on undivided, in contrast to
        // SQLColAttribute, where the wide count is in bytes.
        return output.FinishAndReport(result, NameLengthPtr, StatementsAppEncoding(in_statement),
                                      in_statement.GetDiagManager());
    });
}

SQLRETURN SQL_API SQLColAttributeW(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber, SQLUSMALLINT FieldIdentifier,
                                   SQLPOINTER CharacterAttributePtr, SQLSMALLINT BufferLength,
                                   SQLSMALLINT* StringLengthPtr, StatementsNumericAttributePtr NumericAttributePtr)
{
    return StatementsTask<SQL_API_SQLCOLATTRIBUTE>("SQLColAttributeW", StatementHandle, [=](Statement& in_statement) {
        return in_statement.SQLColAttributeW(ColumnNumber, FieldIdentifier, CharacterAttributePtr, BufferLength,
                                             StringLengthPtr, static_cast<SQLLEN*>(NumericAttributePtr));
    });
}

SQLRETURN SQL_API SQLColAttribute(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber, SQLUSMALLINT FieldIdentifier,
                                  SQLPOINTER CharacterAttributePtr, SQLSMALLINT BufferLength,
                                  SQLSMALLINT* StringLengthPtr, StatementsNumericAttributePtr NumericAttributePtr)
{
    return StatementsTask<SQL_API_SQLCOLATTRIBUTE>("SQLColAttribute", StatementHandle, [=](Statement& in_statement) {
        // Numeric fields leave early, before the length test, because their result goes through
        // NumericAttributePtr and there is no text to convert. For them even a negative
        // BufferLength is passed on untouched.
        if (!DescriptorHelper::IsStringField(static_cast<SQLSMALLINT>(FieldIdentifier)))
        {
            return in_statement.SQLColAttributeW(ColumnNumber, FieldIdentifier, CharacterAttributePtr, BufferLength,
                                                 StringLengthPtr, static_cast<SQLLEN*>(NumericAttributePtr));
        }
        // For a string field the sign is tested even when the buffer pointer is null, which is
        // stricter than in SQLDescribeCol.
        if (0 > BufferLength)
        {
            return StatementsRefuseLength(in_statement);
        }
        CInterfaceUtilities::NarrowOutput output(static_cast<SQLCHAR*>(CharacterAttributePtr), BufferLength, true,
                                                 CInterfaceUtilities::FAIL_ABOVE_SMALLINT);
        const SQLRETURN result = in_statement.SQLColAttributeW(
            ColumnNumber, FieldIdentifier, output.GetScratch(),
            (nullptr == CharacterAttributePtr) ? BufferLength : static_cast<SQLSMALLINT>(output.GetScratchLength()),
            StringLengthPtr, static_cast<SQLLEN*>(NumericAttributePtr));
        // The wide count is in bytes and is turned into characters: 24 bytes give 12 with two-byte
        // units and 6 with four-byte units. Doing this ahead of the early return also serves
        // callers that pass a null buffer to learn the length. The cast brings the quotient back
        // to the type of the variable.
        if (nullptr != StringLengthPtr)
        {
            *StringLengthPtr = static_cast<SQLSMALLINT>(*StringLengthPtr / CInterfaceUtilities::GetDriverManagerCodeUnit());
        }
        if (!SQL_SUCCEEDED(result) || (nullptr == CharacterAttributePtr))
        {
            return result;
        }
        // Reached only after a success with a real buffer. The result of the wide call goes in
        // too, so a SQL_SUCCESS_WITH_INFO from it is not lost before the narrow text is finished.
        return output.FinishAndReport(result, StringLengthPtr, StatementsAppEncoding(in_statement),
                                      in_statement.GetDiagManager());
    });
}

SQLRETURN SQL_API SQLBindCol(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber, SQLSMALLINT TargetType,
                             SQLPOINTER TargetValuePtr, SQLLEN BufferLength, SQLLEN* StrLen_or_IndPtr)
{
    // The addresses given here are used by later fetches, so under ODBC the application must keep
    // the target and indicator valid after this call returns, until the column is unbound or bound
    // anew.
    return StatementsDirect("SQLBindCol", SQL_API_SQLBINDCOL, StatementHandle, [&](Statement& in_statement) {
        return in_statement.SQLBindCol(ColumnNumber, TargetType, TargetValuePtr, BufferLength, StrLen_or_IndPtr);
    });
}

SQLRETURN SQL_API SQLBindParameter(SQLHSTMT StatementHandle, SQLUSMALLINT ParameterNumber,
                                   SQLSMALLINT InputOutputType, SQLSMALLINT ValueType, SQLSMALLINT ParameterType,
                                   SQLULEN ColumnSize, SQLSMALLINT DecimalDigits, SQLPOINTER ParameterValuePtr,
                                   SQLLEN BufferLength, SQLLEN* StrLen_or_IndPtr)
{
    return StatementsDirect("SQLBindParameter", SQL_API_SQLBINDPARAMETER, StatementHandle, [&](Statement& in_statement) {
        // A copy is adjusted because the length may be replaced below. SQL_SETPARAM_VALUE_MAX is
        // itself negative (-1), so it must be tested before the general test for negative lengths,
        // which would otherwise reject it.
        SQLLEN length = BufferLength;
        if (SQL_SETPARAM_VALUE_MAX == length)
        {
            ILogger* log = in_statement.GetLog();
            // The log may be absent, so the pointer is tested before its level is read.
            if ((nullptr != log) && (LOG_INFO <= log->GetLogLevel()))
            {
                log->LogInfo("Tolva::ODBC", "<NAMESPACE SCOPE>", "SQLBindParameter",
                             "BufferLength was SQL_SETPARAM_VALUE_MAX, assuming it covers the entire remaining "
                             "address space (up to INT32_MAX bytes).");
            }
            // The bytes from the value to the top of the address space.
            const uintptr_t room = ~reinterpret_cast<uintptr_t>(ParameterValuePtr);
            // Inverting the address gives the distance to the highest address. On a 32-bit system
            // 0xFFFFF000 leaves 0xFFF, so the length becomes 4095. A low address leaves far more
            // and is cut to 2147483647, as is a null pointer, whose inverse is the largest value
            // of the type.
            length = static_cast<SQLLEN>(std::min<uintptr_t>(room, 2147483647u));
        }
        else if (0 > length)
        {
            // The buffer is large enough for any 64-bit value: the fixed text takes 27 characters,
            // the longest number 20 with its sign, and the terminator one, 48 in total.
            char text[64];
            std::snprintf(text, sizeof(text), "BufferLength was negative: %zd", static_cast<ssize_t>(length));
            // A length such as -2 ends here, before the statement is asked to bind, so this call
            // leaves the existing binding of the parameter alone.
            TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, tolva_wstring("GenErr1"),
                                       std::vector<tolva_wstring>{tolva_wstring(text)}, -1, -1));
        }
        return in_statement.SQLBindParameter(ParameterNumber, InputOutputType, ValueType, ParameterType, ColumnSize,
                                             DecimalDigits, ParameterValuePtr, length, StrLen_or_IndPtr);
    });
}

SQLRETURN SQL_API SQLExtendedFetch(SQLHSTMT StatementHandle, SQLUSMALLINT FetchOrientation, SQLLEN FetchOffset,
                                   SQLULEN* RowCountPtr, SQLUSMALLINT* RowStatusArray)
{
    const SQLRETURN result = StatementsDirect(
        "SQLExtendedFetch", SQL_API_SQLEXTENDEDFETCH, StatementHandle, [&](Statement& in_statement) {
            return in_statement.SQLExtendedFetch(FetchOrientation, FetchOffset, RowCountPtr, RowStatusArray);
        });
    // Without a valid statement the outputs have to be set here. Only the first status entry is
    // written, because the array's size depends on the rowset size, which is unknown without a
    // statement, and writing further could overrun a one-row array.
    if (SQL_INVALID_HANDLE == result)
    {
        if (nullptr != RowCountPtr)
        {
            *RowCountPtr = 0;
        }
        if (nullptr != RowStatusArray)
        {
            RowStatusArray[0] = 0;
        }
    }
    return result;
}

SQLRETURN SQL_API SQLRowCount(SQLHSTMT StatementHandle, SQLLEN* RowCountPtr)
{
    const SQLRETURN result = StatementsDirect("SQLRowCount", SQL_API_SQLROWCOUNT, StatementHandle,
                                              [&](Statement& in_statement) { return in_statement.SQLRowCount(RowCountPtr); });
    // An invalid handle yields -1, the ODBC value for an unknown count, since 0 would read as a
    // statement that affected no rows.
    if ((SQL_INVALID_HANDLE == result) && (nullptr != RowCountPtr))
    {
        *RowCountPtr = -1;
    }
    return result;
}

SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT StatementHandle)
{
    return StatementsDirect("SQLCloseCursor", SQL_API_SQLCLOSECURSOR, StatementHandle,
                            [](Statement& in_statement) { return in_statement.SQLCloseCursor(); });
}

SQLRETURN SQL_API SQLCancel(SQLHSTMT StatementHandle)
{
    // Cancelling goes through the direct frame and not through a task, since it is meant to be
    // called while another function of the same statement is still under way.
    return StatementsDirect("SQLCancel", SQL_API_SQLCANCEL, StatementHandle,
                            [](Statement& in_statement) { return in_statement.SQLCancel(); });
}

SQLRETURN SQL_API SQLCancelHandle(SQLSMALLINT HandleType, SQLHANDLE InputHandle)
{
    // SQLCancel repeats this check for statements, but the connection branch calls RunDirect
    // itself and relies on the one made here.
    if (!CInterfaceFrame::CheckDriverAlive("SQLCancelHandle", __LINE__))
    {
        return SQL_ERROR;
    }
    ProfileLogger profile("SQLCancelHandle");
    switch (HandleType)
    {
        // Statements are handed to the exported SQLCancel, so both ways of cancelling one share
        // the same code, and the shared frame sees the name and function number of SQLCancel.
        case SQL_HANDLE_STMT: return SQLCancel(InputHandle);
        case SQL_HANDLE_DBC:
            return CInterfaceFrame::RunDirect<Connection>(
                "SQLCancelHandle", SQL_API_SQLCANCELHANDLE, InputHandle, false,
                [](Connection& in_connection) { return in_connection.SQLCancelHandle(); });
        // Environment, descriptor and unknown handle types are turned down without the handle
        // being looked at, so no diagnostic record is posted on it.
        default: return SQL_ERROR;
    }
}

} // extern "C"
