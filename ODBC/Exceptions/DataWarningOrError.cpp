// The outcome of moving one value that may be only a warning.
#include "ODBC/Exceptions/DataWarningOrError.h"

#include "Support/TolvaAbort.h"

namespace Tolva {
namespace ODBC {

// Builds an exception that carries, besides its diagnostic, a flag telling an error from a
// warning. This constructor takes state and flag from the caller; the other starts as a general
// error and lets SetDiagStateForConversionResult replace both from a table indexed by the
// conversion outcome.
DataWarningOrError::DataWarningOrError(bool in_isError, DiagState in_stateKey, const tolva_wstring& in_msgKey,
                                       tolva_signed_native in_rowNum, tolva_int32 in_colNum)
    : ErrorException(in_stateKey, ODBC_ERROR, in_msgKey, in_rowNum, in_colNum), m_isError(in_isError)
{
}

DataWarningOrError::DataWarningOrError(TypeConversionResult in_result, const tolva_wstring& in_msgKey,
                                       tolva_signed_native in_rowNum, tolva_int32 in_colNum)
    : ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, in_msgKey, in_rowNum, in_colNum), m_isError(true)
{
    SetDiagStateForConversionResult(in_result);
}

void DataWarningOrError::SetDiagStateForConversionResult(TypeConversionResult in_result)
{
    struct Outcome
    {
        bool m_isError;
        DiagState m_state;
    };
    // Indexed by the outcome; 1 (success) never reaches here.
    static const Outcome OUTCOMES[] = {
        {true, DIAG_GENERAL_ERROR},           {true, DIAG_GENERAL_ERROR},
        {true, DIAG_INVALID_DATETIME_FMAT},   {true, DIAG_INVALID_DATETIME_FMAT},
        {true, DIAG_INVALID_CHAR_VAL_FOR_CAST}, {true, DIAG_NUM_VAL_OUT_OF_RANGE},
        {false, DIAG_STR_RIGHT_TRUNC_WARNING}, {false, DIAG_FRACTIONAL_TRUNC},
        {true, DIAG_MEM_ALLOC_ERR},
    };
    TOLVA_ASSERT_AS(TDW_CONV_SUCCESS != in_result, "TDW_CONV_SUCCESS was passed in");
    // The enum is an int underneath and can hold values without a name, so the range is checked
    // before indexing: the nine entries allow 0 to 8, and -1 or 9 aborts.
    if ((0 > in_result) || (static_cast<int>(sizeof(OUTCOMES) / sizeof(OUTCOMES[0])) <= in_result))
    {
        TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(in_result));
    }
    // Flag and state change together: 5 gives an error with DIAG_NUM_VAL_OUT_OF_RANGE, 6 a warning
    // with DIAG_STR_RIGHT_TRUNC_WARNING.
    m_isError = OUTCOMES[in_result].m_isError;
    SetStateKey(OUTCOMES[in_result].m_state);
}

} // namespace ODBC
} // namespace Tolva
