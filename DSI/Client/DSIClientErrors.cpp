// The failures the column, result and catalog classes raise in many places.
#include "DSI/Client/DSIClientErrors.h"

#include "DSI/Exceptions/BadColumnException.h"
#include "DSI/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/LocalizableDiagnostic.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

namespace Tolva {
namespace DSI {

namespace {

// Builds and throws the recurring failures, so that callers supply only the value at fault. Each
// method fixes the exception class and the message, and mostly a diagnostic state too; control
// never comes back to the caller. Message parameters travel as a list of strings, and this helper
// makes the one-entry list for a number: 7 becomes a list holding "7".
std::vector<tolva_wstring> ClientErrorNumber(tolva_int64 in_number)
{
    return std::vector<tolva_wstring>(1, NumberConverter::ConvertInt64ToWString(in_number));
}

} // namespace

void DSIClientErrors::ThrowInvalidColumnNum(tolva_int64 in_columnNumber)
{
    TOLVA_THROW(BadColumnException(tolva_wstring("InvalidColumnNum"), ClientErrorNumber(in_columnNumber)));
}

void DSIClientErrors::ThrowInvalidColumnName(const tolva_wstring& in_name)
{
    TOLVA_THROW(BadColumnException(tolva_wstring("InvalidColumnName"), std::vector<tolva_wstring>(1, in_name)));
}

// The caller names its own place, as DSIColumn does with its class name and __LINE__. The unit
// goes into the list before the line, and the message receives them in that order.
void DSIClientErrors::ThrowInvalidArgument(const char* in_unit, int in_line)
{
    std::vector<tolva_wstring> parameters;
    parameters.push_back(tolva_wstring(in_unit));
    parameters.push_back(NumberConverter::ConvertInt32ToWString(in_line));
    TOLVA_THROW(InvalidArgumentException(SupportError(TL_ERR_INVALID_ARG), parameters));
}

void DSIClientErrors::ThrowCursorTypeNotSupported(tolva_int32 in_cursorType)
{
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("CursorTypeNotSupported"),
                             ClientErrorNumber(in_cursorType)));
}

void DSIClientErrors::ThrowDirectionNotSupported(tolva_int32 in_direction)
{
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("ResultSetTraverseDirNotSupported"),
                             ClientErrorNumber(in_direction)));
}

// The state differs from the general error of the other DSIExceptions thrown here, so a wrong
// parameter type can be told by its state alone. The 16-bit number widens without loss: 65535
// stays 65535.
void DSIClientErrors::ThrowIncompatibleParameterTypes(tolva_uint16 in_parameter)
{
    TOLVA_THROW(DSIException(DIAG_INVALID_PARAM_TYPE, tolva_wstring("IncompatibleParameterTypes"),
                             ClientErrorNumber(in_parameter)));
}

void DSIClientErrors::ThrowTooManyColumns(tolva_int64 in_maximum)
{
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("TooManyColumns"), ClientErrorNumber(in_maximum)));
}

// This failure has no value to report, so the exception is built without a parameter list.
void DSIClientErrors::ThrowCellmarkingNotSupported()
{
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("CellmarkingNotSupported")));
}

void DSIClientErrors::ThrowFuncNotSupported()
{
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("FuncNotSupported")));
}

// Shares its message name with ThrowMemManagementError; only the exception class and the state
// tell the two apart.
void DSIClientErrors::ThrowMemAllocError()
{
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("DSIMemAllocErr")));
}

// Throws ErrorException rather than DSIException, so a handler written for DSIException alone need
// not catch it.
void DSIClientErrors::ThrowMemManagementError()
{
    TOLVA_THROW(ErrorException(DIAG_MEM_MGMT_ERR, DSI_ERROR, tolva_wstring("DSIMemAllocErr")));
}

void DSIClientErrors::ThrowSwapInvalidColumnNum()
{
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("SwapInvalidColumnNum")));
}

void DSIClientErrors::ThrowInvalidMetadataTableID(tolva_int32 in_table)
{
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("InvalidMetadataTableID"), ClientErrorNumber(in_table)));
}

void DSIClientErrors::ThrowInvalidColumnTag(tolva_int32 in_tag)
{
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("InvalidColumnTag"), ClientErrorNumber(in_tag)));
}

} // namespace DSI
} // namespace Tolva
