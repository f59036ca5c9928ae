// The Support layer's error codes, each with its diagnostic state and
// message key (component SUPPORT_ERROR), and the row and column concerned.
#pragma once

#include "Support/DiagState.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

// X(code, DiagState, message key), in code order from 0.
#define TOLVA_SUPPORT_ERRORS(X) \
    X(TL_ERR_STRING_RIGHT_TRUNC, DIAG_STR_RIGHT_TRUNC_WARNING, "StrRightTrunc") \
    X(TL_ERR_FRAC_TRUNC, DIAG_FRACTIONAL_TRUNC, "FractionalTrunc") \
    X(TL_ERR_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, "RestrictedDataTypeAttrViolation") \
    X(TL_ERR_INVALID_INTERVAL_CONVERSION, DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, "InvalidMultiFieldIntervalConversion") \
    X(TL_ERR_STRING_RIGHT_TRUNC_ERR, DIAG_STR_RIGHT_TRUNC_ERR, "StrRightTruncErr") \
    X(TL_ERR_NUMERIC_OUT_OF_RANGE, DIAG_NUM_VAL_OUT_OF_RANGE, "NumericValOutOfRange") \
    X(TL_ERR_INVALID_DATETIME_FORMAT, DIAG_INVALID_DATETIME_FMAT, "InvalidDatetimeFormat") \
    X(TL_ERR_INVALID_DATE_FORMAT, DIAG_INVALID_DATETIME_FMAT, "InvalidDateFormat") \
    X(TL_ERR_INVALID_TIME_FORMAT, DIAG_INVALID_DATETIME_FMAT, "InvalidTimeFormat") \
    X(TL_ERR_INVALID_TIMESTAMP_FORMAT, DIAG_INVALID_DATETIME_FMAT, "InvalidTimestampFormat") \
    X(TL_ERR_INVALID_DATETIME_VALUE, DIAG_INVALID_DATETIME_FMAT, "InvalidDatetimeValue") \
    X(TL_ERR_INVALID_DATE_VALUE, DIAG_INVALID_DATETIME_FMAT, "InvalidDateValue") \
    X(TL_ERR_INVALID_TIME_VALUE, DIAG_INVALID_DATETIME_FMAT, "InvalidTimeValue") \
    X(TL_ERR_INVALID_TIMESTAMP_VALUE, DIAG_INVALID_DATETIME_FMAT, "InvalidTimestampValue") \
    X(TL_ERR_INVALID_YEARMONTH_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FMAT, "InvalidYearMonthIntervalValue") \
    X(TL_ERR_INVALID_DAYHOUR_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FMAT, "InvalidDayHourIntervalValue") \
    X(TL_ERR_INVALID_DAYMINUTE_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FMAT, "InvalidDayMinuteIntervalValue") \
    X(TL_ERR_INVALID_DAYSECOND_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FMAT, "InvalidDaySecondIntervalValue") \
    X(TL_ERR_INVALID_HOURMINUTE_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FMAT, "InvalidHourMinuteIntervalValue") \
    X(TL_ERR_INVALID_HOURSECOND_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FMAT, "InvalidHourSecondIntervalValue") \
    X(TL_ERR_INVALID_MINUTESECOND_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FMAT, "InvalidMinuteSecondIntervalValue") \
    X(TL_ERR_INVALID_SECOND_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FMAT, "InvalidSecondIntervalValue") \
    X(TL_ERR_INVALID_SINGLE_FIELD_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FMAT, "InvalidSingleFieldIntervalValue") \
    X(TL_ERR_INTERVAL_ARITH_OVERFLOW, DIAG_DATETIME_OVERFLOW, "IntervalArithOverflow") \
    X(TL_ERR_DATETIME_FIELD_OVERFLOW, DIAG_DATETIME_OVERFLOW, "DatetimeFieldOverflow") \
    X(TL_ERR_INTERVAL_FIELD_OVERFLOW, DIAG_INTERVAL_OVERFLOW, "IntervalFieldOverflow") \
    X(TL_ERR_LEADING_PRECISION_EXCEEDED, DIAG_INTERVAL_OVERFLOW, "LeadingPrecisionExceeded") \
    X(TL_ERR_FRACTIONAL_PRECISION_EXCEEDED, DIAG_INTERVAL_OVERFLOW, "FractionalPrecisionExceeded") \
    X(TL_ERR_INVALID_CHAR_VAL_FOR_CAST, DIAG_INVALID_CHAR_VAL_FOR_CAST, "InvalidCharValForCast") \
    X(TL_ERR_INVALID_GUID_VALUE, DIAG_INVALID_CHAR_VAL_FOR_CAST, "InvalidGuidValue") \
    X(TL_ERR_CONV_INVALID_DATA, DIAG_GENERAL_ERROR, "ConvInvalidData") \
    X(TL_ERR_CONV_LOGIC_ERROR, DIAG_GENERAL_ERROR, "ConvLogicError") \
    X(TL_ERR_INVALID_ARG, DIAG_GENERAL_ERROR, "InvalidArgument") \
    X(TL_ERR_INVALID_ARG_PARAM, DIAG_GENERAL_ERROR, "InvalidArgumentParam") \
    X(TL_ERR_INVALID_OPR, DIAG_GENERAL_ERROR, "InvalidOperation") \
    X(TL_ERR_DATA_CONV_ALG_ERROR, DIAG_GENERAL_ERROR, "DataConvAlgorithmError") \
    X(TL_ERR_DATA_CONV_NOT_SUPPORTED, DIAG_GENERAL_ERROR, "DataConvNotSupported") \
    X(TL_ERR_DATA_CONV_ALG_NOT_SUPPORTED, DIAG_GENERAL_ERROR, "DataConvAlgorithmNotSupported") \
    X(TL_ERR_SEM_MAX_VALUE, DIAG_GENERAL_ERROR, "ErrSemaphoreMaxValue") \
    X(TL_ERR_SEM_INIT, DIAG_GENERAL_ERROR, "ErrSemaphoreInit") \
    X(TL_ERR_TDW_C_TYPE_NOT_FOUND, DIAG_GENERAL_ERROR, "TDWTypeNotFoundForCType") \
    X(TL_ERR_TDW_NUMERIC_ARITHMETIC, DIAG_GENERAL_ERROR, "TDWNumericArithmeticError") \
    X(TL_ERR_TDW_NUMERIC_OP_ON_INVALID, DIAG_GENERAL_ERROR, "TDWNumericOperationOnInvalid") \
    X(TL_ERR_TDW_NUMERIC_STRING, DIAG_INVALID_CHAR_VAL_FOR_CAST, "TDWNumericStringError") \
    X(TL_ERR_TDW_NUMERIC_VALUE, DIAG_GENERAL_ERROR, "TDWNumericValueError") \
    X(TL_ERR_TDW_NUMERIC_RANGE, DIAG_GENERAL_ERROR, "TDWNumericOutOfRangeError") \
    X(TL_ERR_TDW_SQL_TYPE_NOT_FOUND, DIAG_GENERAL_ERROR, "TDWTypeNotFoundForSqlType") \
    X(TL_ERR_UNEXPECTED_BUFFER_END, DIAG_GENERAL_ERROR, "UnexpectedBufferEnd") \
    X(TL_ERR_BUFFER_DESCRIPTOR_LOOP, DIAG_GENERAL_ERROR, "DetectedBufferDescriptorLoop") \
    X(TL_ERR_CANNOT_GENERATE_HANDLE, DIAG_GENERAL_ERROR, "CannotGenerateHandle") \
    X(TL_ERR_INVALID_WARNING_LISTENER, DIAG_GENERAL_ERROR, "WarningListenerNotValid") \
    X(TL_ERR_PREC_LESS_THAN_ZERO, DIAG_GENERAL_ERROR, "PrecLessThanZero") \
    X(TL_ERR_PREC_EXCEEDED, DIAG_GENERAL_ERROR, "MaxPrecisionExceeded") \
    X(TL_ERR_SCALE_LESS_THAN_ZERO, DIAG_GENERAL_ERROR, "ScaleLessThanZero") \
    X(TL_ERR_HANDLE_INSERTION_FAILED, DIAG_GENERAL_ERROR, "HandleInsertionFailed") \
    X(TL_ERR_INVALID_SQL_TDW_TYPE, DIAG_GENERAL_ERROR, "SQLTDWTypeNotSupported") \
    X(TL_ERR_INVALID_SQL_TYPE, DIAG_GENERAL_ERROR, "SQLTypeNotSupported") \
    X(TL_ERR_INVALID_PARAM_SQL_TYPE, DIAG_INVALID_SQL_DATA_TYPE, "InvalidParamSqlDataType") \
    X(TL_ERR_MEM_MGMT_ERR, DIAG_MEM_MGMT_ERR, "OutOfMemoryError") \
    X(TL_ERR_MEM_SERIALIZE_ERR, DIAG_MEM_MGMT_ERR, "OutOfMemToSerialize") \
    X(TL_ERR_IS_AUTH_FAILED, DIAG_GENERAL_ERROR, "IntegratedSecurityAuthFailed") \
    X(TL_ERR_IS_ACQUIRE_CRED_FAILED, DIAG_GENERAL_ERROR, "FailedToAcquireCredentials") \
    X(TL_ERR_GSSAPI_DELAY_LOAD_FAILED, DIAG_GENERAL_ERROR, "GSSAPILoadFailed") \
    X(TL_ERR_IS_IMPERSONATION_FAILED, DIAG_GENERAL_ERROR, "ThreadImpersonationFailed") \
    X(TL_ERR_FAILED_GET_USERNAME, DIAG_GENERAL_ERROR, "FailedToGetUsername") \
    X(TL_ERR_SEC_CONTEXT_IN_PROGRESS, DIAG_GENERAL_ERROR, "SecurityContextInProgress") \
    X(TL_ERR_NO_SEC_API, DIAG_GENERAL_ERROR, "NoSecurityAPI") \
    X(TL_ERR_INVALID_NUMERIC, DIAG_GENERAL_ERROR, "InvalidNumeric") \
    X(TL_ERR_LIB_LOAD, DIAG_GENERAL_ERROR, "LibLoadErr") \
    X(TL_ERR_LIBS_LOAD, DIAG_GENERAL_ERROR, "LibsLoadErr") \
    X(TL_ERR_LIB_FCT_LOAD, DIAG_GENERAL_ERROR, "LibFunctLoadErr") \
    X(TL_ERR_SWAP_ENCRYPT, DIAG_GENERAL_ERROR, "SwapFileEncryptErr") \
    X(TL_ERR_SWAP_LIMIT, DIAG_GENERAL_ERROR, "SwapLimitErr") \
    X(TL_ERR_SWAP_WRITE, DIAG_GENERAL_ERROR, "SwapWriteError") \
    X(TL_ERR_PARSE_CONN_STR, DIAG_GENERAL_ERROR, "InvalidConnStr") \
    X(TL_ERR_BAD_TYPE_METADATA, DIAG_GENERAL_ERROR, "CheckValidityFailed") \
    X(TL_ERR_ICU, DIAG_GENERAL_ERROR, "ICUError") \
    X(TL_ERR_LOAD_FCT_MAIN_PROC, DIAG_GENERAL_ERROR, "MainProcFunctLoadErr") \
    X(TL_ERR_PROCESS_HANDLE, DIAG_GENERAL_ERROR, "ProcessHandleError")

// The enumerators come from the same list as the rows of s_errorTable, so a code's value is also
// its row: TL_ERR_STRING_RIGHT_TRUNC is 0, TL_ERR_INVALID_ARG is 32 and TL_ERR_PROCESS_HANDLE is
// 78. Inserting an entry in the middle of the list renumbers those after it.
enum SupportErrorType : int
{
    // Lies below TL_ERR_MIN, so it has no table row and fails the lower range check in Init.
    TL_ERR_INVALID = -1,
    // Must stay directly before the generated codes: an enumerator without a value is one more
    // than its predecessor, so -1 here makes the first code 0.
    TL_ERR_DEFAULT = -1,
#define TOLVA_SUPPORT_ERROR_ENUMERATOR(code, state, key) code,
    TOLVA_SUPPORT_ERRORS(TOLVA_SUPPORT_ERROR_ENUMERATOR)
#undef TOLVA_SUPPORT_ERROR_ENUMERATOR
    TL_ERR_COUNT,
    // Shares the value 0 with the first code. The explicit values come after TL_ERR_COUNT, so they
    // do not disturb the numbering.
    TL_ERR_MIN = 0,
    // TL_ERR_COUNT follows the last code and so equals the number of entries, 79, which makes this
    // 78.
    TL_ERR_MAX = TL_ERR_COUNT - 1
};

// Adding or removing a list entry stops the build here until the expected number is updated; the
// range quoted at the constructor has to change with it.
static_assert(78 == TL_ERR_MAX, "79 Support error codes");

// Message keys the SQL engine's own invalid-argument and invalid-operation exceptions use.
extern const tolva_wstring TL_EK_INVALID_ARG;
// Has the same text as the key in the TL_ERR_INVALID_OPR row, but as a separate literal: changing
// one does not change the other.
extern const tolva_wstring TL_EK_INVALID_OPR;

// A small value that resolves a code once, at construction, and then carries state, key and
// position to the exception constructors. The code itself is not kept, so errors that share a
// state, such as TL_ERR_INVALID_DATE_FORMAT and TL_ERR_INVALID_TIME_FORMAT, differ afterwards only
// in their key.
class SupportError
{
public:
    // Filled by brace initialization in the order code, state, key; reordering the fields means
    // reordering the row macro in the source file too.
    struct SupportErrorRec
    {
        // Repeats the row's own index so that Init can check that table and enum agree.
        SupportErrorType m_errType;
        DiagState m_diagState;
        // Points at a string literal, which lives as long as the program, so nothing frees it.
        // Init turns it into a tolva_wstring.
        const tolva_char* m_msgKey;
    };

    // Codes outside 0 to 78 are broken invariants.
    SupportError(SupportErrorType in_errType);
    // Row and column are stored as given, without a range check. The one-argument form delegates
    // here with -1 for both; as it is not explicit, a bare code can be passed where a SupportError
    // is expected.
    SupportError(SupportErrorType in_errType, tolva_signed_native in_rowNumber, tolva_int32 in_colNumber);

    DiagState GetDiagState() const { return m_diagState; }
    // Refers to the member, so the reference is valid only while this object lives; copy the key
    // if it must outlast a temporary SupportError.
    const tolva_wstring& GetMsgKey() const { return m_msgKey; }
    // Gives -1 when the error was built from a code alone.
    tolva_signed_native GetRowNumber() const { return m_rowNumber; }
    tolva_int32 GetColNumber() const { return m_colNumber; }

    // The size comes from the enum and the rows from the list. Surplus rows would not compile,
    // whereas missing ones would be zero-filled without a message, which is why both must be
    // generated from one list.
    static const SupportErrorRec s_errorTable[TL_ERR_COUNT];

private:
    // Checks the range before indexing the table, then sets state and key only. Row and column are
    // already set by the constructor's initializer list.
    void Init(SupportErrorType in_errType);

    // Holds DIAG_INVALID until Init has run; the constructor asserts that it has changed.
    DiagState m_diagState;
    // Signed, so that -1 can stand for an error without a row.
    tolva_signed_native m_rowNumber;
    tolva_int32 m_colNumber;
    // Starts out default-constructed and is filled by Init with its own text rather than a pointer
    // into the table.
    tolva_wstring m_msgKey;
};

} // namespace Support
} // namespace Tolva
