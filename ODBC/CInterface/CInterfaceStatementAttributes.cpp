// Statement attributes and cursor names. None of these runs as a task; the
// narrow forms convert the values of string attributes and cursor names.
#include "ODBC/Attributes/StatementAttributes.h"
#include "ODBC/Attributes/StatementAttributesInfo.h"
#include "ODBC/CInterface/CInterfaceFrame.h"
#include "ODBC/CInterface/CInterfaceUtilities.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

using namespace Tolva;
using namespace Tolva::ODBC;

namespace {

// Handed to RunDirect as its in_threeWay argument, so call sites show a name instead of a bare
// true or false. SQLGetStmtAttr, SQLSetStmtAttr, SQLSetStmtOption and SQLSetCursorName pass this
// one. The wide functions that use the shared frame pass the general one, and so does
// SQLGetCursorName, which handles a failed allocation itself.
const bool STATEMENT_ATTRIBUTES_THREE_WAY = true;
const bool STATEMENT_ATTRIBUTES_GENERAL = false;

// HY092 for an attribute neither the layer nor the data store knows.
AttributeType StatementAttributeKind(Statement& in_statement, SQLINTEGER in_attribute)
{
    // The layer's own table is asked before the statement, so an identifier found there never
    // reaches the custom lookup.
    if (StatementAttributesInfo::s_instance.IsStatementAttribute(in_attribute))
    {
        return StatementAttributesInfo::s_instance.GetAttributeType(in_attribute);
    }
    StatementAttributes& attributes = *in_statement.GetAttributes();
    if (attributes.IsCustomAttribute(in_attribute))
    {
        return attributes.GetCustomAttributeType(in_attribute);
    }
    // Throwing ends the caller's body before a value is converted or passed on, so callers need no
    // test for an unknown kind.
    TOLVA_THROW(ErrorException(DIAG_INVALID_ATTR_OPT_IDENT, ODBC_ERROR, tolva_wstring("InvalidAttrIdent"),
                               std::vector<tolva_wstring>{NumberConverter::ConvertInt32ToWString(in_attribute)}, -1,
                               -1));
}

// Posts the length error directly instead of throwing, and returns the code for the body to hand
// back. Clearing comes first because the wide statement method is not reached on this path, and
// records left from an earlier call would otherwise stand beside the new one.
SQLRETURN StatementAttributesRefuseLength(Statement& in_statement)
{
    in_statement.GetDiagManager().Clear();
    in_statement.GetDiagManager().PostError(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR,
                                            tolva_wstring("InvalidStrOrBuffLen"), -1, -1);
    return SQL_ERROR;
}

// Shared frame of the direct functions. The driver check comes before the handle is used, and when
// it fails the body never runs. The bodies capture the entry point's parameters by reference, so a
// body must finish before this returns and must not be stored for later.
template <typename Body>
SQLRETURN StatementAttributesDirect(const char* in_function, tolva_uint16 in_functionID, SQLHSTMT in_handle,
                                    bool in_threeWay, Body in_body)
{
    if (!CInterfaceFrame::CheckDriverAlive(in_function, __LINE__))
    {
        return SQL_ERROR;
    }
    return CInterfaceFrame::RunDirect<Statement>(in_function, in_functionID, in_handle, in_threeWay, in_body);
}

SQLRETURN StatementAttributesSetNarrow(Statement& in_statement, SQLINTEGER in_attribute, SQLPOINTER in_value,
                                       SQLINTEGER in_length)
{
    // Only a non-null string is converted. For other kinds the pointer argument may itself carry
    // an integer, so reading text through it would use a number as an address. A null string goes
    // on with its length unchanged, leaving the verdict to the wide method.
    if ((ATTR_WSTRING != StatementAttributeKind(in_statement, in_attribute)) || (nullptr == in_value))
    {
        return in_statement.SQLSetStmtAttrW(in_attribute, in_value, in_length);
    }
    // The converted object must outlive the call that uses its text, hence a named local. The
    // length passed on is the converted one, since narrow and wide counts can differ. The third
    // argument is true where ODBC counts bytes, as for attributes, and false for cursor names,
    // which are counted in characters.
    const CInterfaceUtilities::NarrowInput value(static_cast<const SQLCHAR*>(in_value), in_length, true, false);
    return in_statement.SQLSetStmtAttrW(in_attribute, value.GetText(), value.GetLength());
}

} // namespace

extern "C" {

SQLRETURN SQL_API SQLGetStmtAttrW(SQLHSTMT StatementHandle, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                                  SQLINTEGER BufferLength, SQLINTEGER* StringLengthPtr)
{
    return StatementAttributesDirect("SQLGetStmtAttrW", SQL_API_SQLGETSTMTATTR, StatementHandle,
                                     STATEMENT_ATTRIBUTES_GENERAL, [&](Statement& in_statement) {
                                         return in_statement.SQLGetStmtAttrW(Attribute, ValuePtr, BufferLength,
                                                                             StringLengthPtr);
                                     });
}

SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT StatementHandle, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                                 SQLINTEGER BufferLength, SQLINTEGER* StringLengthPtr)
{
    return StatementAttributesDirect(
        "SQLGetStmtAttr", SQL_API_SQLGETSTMTATTR, StatementHandle, STATEMENT_ATTRIBUTES_THREE_WAY,
        [&](Statement& in_statement) {
            // This test must precede the one on the length. For non-string attributes an
            // application may pass markers such as SQL_IS_POINTER (-4) or SQL_IS_UINTEGER (-5) as
            // BufferLength, and these negative values are legal there. The value is written
            // straight into the caller's buffer.
            if (ATTR_WSTRING != StatementAttributeKind(in_statement, Attribute))
            {
                return in_statement.SQLGetStmtAttrW(Attribute, ValuePtr, BufferLength, StringLengthPtr);
            }
            if (0 > BufferLength)
            {
                return StatementAttributesRefuseLength(in_statement);
            }
            CInterfaceUtilities::NarrowOutput output(static_cast<SQLCHAR*>(ValuePtr), BufferLength, true,
                                                     CInterfaceUtilities::CAP_AT_SMALLINT);
            // The wide text goes to the scratch buffer, whose own length is passed. With a null
            // ValuePtr the caller's BufferLength is passed instead, since the call then asks just
            // for the length.
            const SQLRETURN result = in_statement.SQLGetStmtAttrW(
                Attribute, output.GetScratch(), (nullptr == ValuePtr) ? BufferLength : output.GetScratchLength(),
                StringLengthPtr);
            // The wide method counts bytes, so the count is divided by the size of a driver
            // manager character: 20 bytes become 10 with two-byte units and 5 with four-byte
            // units. This stands before the early return so that a query with a null ValuePtr also
            // gets characters.
            if (nullptr != StringLengthPtr)
            {
                *StringLengthPtr /= CInterfaceUtilities::GetDriverManagerCodeUnit();
            }
            if (!SQL_SUCCEEDED(result) || (nullptr == ValuePtr))
            {
                return result;
            }
            // The length so far counts wide units, while the application's buffer holds bytes in
            // the connection's encoding. The two can differ: é is one UTF-16 unit but two bytes in
            // UTF-8. That is why the length pointer goes in along with the result.
            return output.FinishAndReport(result, StringLengthPtr,
                                          in_statement.GetParentConnection()->GetAppCharEncoding(),
                                          in_statement.GetDiagManager());
        });
}

SQLRETURN SQL_API SQLSetStmtAttrW(SQLHSTMT StatementHandle, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                                  SQLINTEGER StringLength)
{
    // The frame is written out here because a test for a pending task has to sit between finding
    // the statement and starting the event. The guards are declared outside the try block, so they
    // are still in force while the handler logs a failure.
    if (!CInterfaceFrame::CheckDriverAlive("SQLSetStmtAttrW", __LINE__))
    {
        return SQL_ERROR;
    }
    FPExceptionDisabler floatingPoint;
    ProfileLogger profile("SQLSetStmtAttrW");
    EventHandlerHelper events(SQL_API_SQLSETSTMTATTR);
    try
    {
        Statement* statement = CInterfaceFrame::GetStatement(StatementHandle, "SQLSetStmtAttrW");
        if (nullptr == statement)
        {
            return SQL_INVALID_HANDLE;
        }
        {
            // The lock covers just the reading of the task state and is released at the end of
            // this block, before the attribute is set. When asynchronous execution is disabled for
            // the driver, the pointer stays empty and the test runs without a lock.
            std::unique_ptr<CriticalSectionLock> lock;
            if (!Driver::s_disableOdbcAsyncExecution)
            {
                lock.reset(new CriticalSectionLock(statement->GetTaskCondition()));
            }
            if (statement->IsAsyncEnabled() && (nullptr != statement->GetTask()))
            {
                // Two errors are told apart while a task is pending: a special attribute on a
                // statement prepared by SQLPrepare cannot be set now, and anything else is a
                // function sequence error. Either throw releases the lock while unwinding and ends
                // in the handler below.
                if (Statement::IsSpecialAttrToSetOnStmt(Attribute) && statement->GetPreparedBySQLPrepare())
                {
                    TOLVA_THROW(
                        ErrorException(DIAG_ATTR_CANT_BE_SET, ODBC_ERROR, tolva_wstring("AttrCantBeSetNow"), -1, -1));
                }
                TOLVA_THROW(ErrorException(DIAG_FUNC_SQNCE_ERR, ODBC_ERROR, tolva_wstring("FuncSeqErr"), -1, -1));
            }
        }
        CInterfaceFrame::StartEvent(events, *statement);
        return statement->SQLSetStmtAttrW(Attribute, ValuePtr, StringLength);
    }
    catch (...)
    {
        // The logger gets the handle and the name but no exception object, so this call belongs
        // inside the handler, where the current exception can still be reached. The statement
        // pointer is out of scope here.
        CInterfaceFrame::LogODBCApiException<Statement>(StatementHandle, "SQLSetStmtAttrW");
        return SQL_ERROR;
    }
}

SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT StatementHandle, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                                 SQLINTEGER StringLength)
{
    if (!CInterfaceFrame::CheckDriverAlive("SQLSetStmtAttr", __LINE__))
    {
        return SQL_ERROR;
    }
    ProfileLogger profile("SQLStmtAttr");
    return CInterfaceFrame::RunDirect<Statement>(
        "SQLSetStmtAttr", SQL_API_SQLSETSTMTATTR, StatementHandle, STATEMENT_ATTRIBUTES_THREE_WAY,
        [&](Statement& in_statement) {
            return StatementAttributesSetNarrow(in_statement, Attribute, ValuePtr, StringLength);
        });
}

SQLRETURN SQL_API SQLSetStmtOption(SQLHSTMT StatementHandle, SQLUSMALLINT Option, SQLULEN Param)
{
    return StatementAttributesDirect(
        "SQLSetStmtOption", SQL_API_SQLSETSTMTOPTION, StatementHandle, STATEMENT_ATTRIBUTES_THREE_WAY,
        [&](Statement& in_statement) {
            // Option is unsigned, so widening keeps its value: 65535 stays 65535 and does not turn
            // into -1. Param holds either a number or an address. This function has no length
            // argument, so strings are passed as null-terminated and other kinds with length 0.
            const SQLINTEGER attribute = static_cast<SQLINTEGER>(Option);
            const bool isString = ATTR_WSTRING == StatementAttributeKind(in_statement, attribute);
            return in_statement.SQLSetStmtAttrW(attribute, reinterpret_cast<SQLPOINTER>(Param),
                                                isString ? SQL_NTS : 0);
        });
}

SQLRETURN SQL_API SQLGetCursorNameW(SQLHSTMT StatementHandle, SQLWCHAR* CursorName, SQLSMALLINT BufferLength,
                                    SQLSMALLINT* NameLengthPtr)
{
    const SQLRETURN result = StatementAttributesDirect(
        "SQLGetCursorNameW", SQL_API_SQLGETCURSORNAME, StatementHandle, STATEMENT_ATTRIBUTES_GENERAL,
        [&](Statement& in_statement) { return in_statement.SQLGetCursorNameW(CursorName, BufferLength, NameLengthPtr); });
    // With an invalid handle there is no statement to run the body on, so the length is set here.
    // Other failures leave it as the statement method left it.
    if ((SQL_INVALID_HANDLE == result) && (nullptr != NameLengthPtr))
    {
        *NameLengthPtr = 0;
    }
    return result;
}

SQLRETURN SQL_API SQLGetCursorName(SQLHSTMT StatementHandle, SQLCHAR* CursorName, SQLSMALLINT BufferLength,
                                   SQLSMALLINT* NameLengthPtr)
{
    const SQLRETURN result = StatementAttributesDirect(
        "SQLGetCursorName", SQL_API_SQLGETCURSORNAME, StatementHandle, STATEMENT_ATTRIBUTES_GENERAL,
        [&](Statement& in_statement) {
            try
            {
                // A negative length is refused only when there is a buffer to fill. With a null
                // CursorName it travels on to the wide method unchanged.
                if ((nullptr != CursorName) && (0 > BufferLength))
                {
                    return StatementAttributesRefuseLength(in_statement);
                }
                CInterfaceUtilities::NarrowOutput output(CursorName, BufferLength, false,
                                                         CInterfaceUtilities::CAP_AT_SMALLINT);
                // Cursor name lengths are in characters already, so unlike in SQLGetStmtAttr
                // nothing is divided afterwards.
                const SQLRETURN wide = in_statement.SQLGetCursorNameW(
                    output.GetScratch(),
                    (nullptr == CursorName) ? BufferLength : static_cast<SQLSMALLINT>(output.GetScratchLength()),
                    NameLengthPtr);
                if (!SQL_SUCCEEDED(wide) || (nullptr == CursorName))
                {
                    return wide;
                }
                return output.FinishAndReport(wide, NameLengthPtr,
                                              in_statement.GetParentConnection()->GetAppCharEncoding(),
                                              in_statement.GetDiagManager());
            }
            catch (const std::bad_alloc&)
            {
                // A failed allocation, such as that of the scratch buffer, is logged here as a
                // memory error. Other exceptions pass through to the shared frame.
                CInterfaceFrame::LogErrorMessage<Statement>(StatementHandle, DIAG_MEM_ALLOC_ERR,
                                                            tolva_wstring("MemAllocErr"), "SQLGetCursorName");
                // The cast is needed to compile: SQL_ERROR is a plain int constant, the other
                // returns of this lambda are SQLRETURN, and a deduced return type must be the same
                // for all of them.
                return static_cast<SQLRETURN>(SQL_ERROR);
            }
        });
    if ((SQL_INVALID_HANDLE == result) && (nullptr != NameLengthPtr))
    {
        *NameLengthPtr = 0;
    }
    return result;
}

SQLRETURN SQL_API SQLSetCursorNameW(SQLHSTMT StatementHandle, SQLWCHAR* CursorName, SQLSMALLINT NameLength)
{
    return StatementAttributesDirect("SQLSetCursorNameW", SQL_API_SQLSETCURSORNAME, StatementHandle,
                                     STATEMENT_ATTRIBUTES_GENERAL, [&](Statement& in_statement) {
                                         return in_statement.SQLSetCursorNameW(CursorName, NameLength);
                                     });
}

SQLRETURN SQL_API SQLSetCursorName(SQLHSTMT StatementHandle, SQLCHAR* CursorName, SQLSMALLINT NameLength)
{
    return StatementAttributesDirect(
        "SQLSetCursorName", SQL_API_SQLSETCURSORNAME, StatementHandle, STATEMENT_ATTRIBUTES_THREE_WAY,
        [&](Statement& in_statement) {
            // A null name is not converted, so the wide method receives the null and the original
            // length and judges them as it would for a wide caller.
            if (nullptr == CursorName)
            {
                return in_statement.SQLSetCursorNameW(nullptr, NameLength);
            }
            const CInterfaceUtilities::NarrowInput name(CursorName, NameLength, false, true);
            return in_statement.SQLSetCursorNameW(name.GetText(), static_cast<SQLSMALLINT>(name.GetLength()));
        });
}

} // extern "C"
