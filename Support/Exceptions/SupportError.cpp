// The Support layer's error codes, each with its diagnostic state and message key (component SUPPORT_ERROR).
#include "Support/Exceptions/SupportError.h"

#include "Support/TolvaAbort.h"

using namespace Tolva;
using namespace Tolva::Support;

// Expands the shared error list into a table indexed by code, from which each SupportError copies
// its state and key when constructed. Row 32, for example, gives TL_ERR_INVALID_ARG the key
// InvalidArgument.
const SupportError::SupportErrorRec SupportError::s_errorTable[TL_ERR_COUNT] = {
#define TOLVA_SUPPORT_ERROR_ROW(code, state, key) {code, state, key},
    TOLVA_SUPPORT_ERRORS(TOLVA_SUPPORT_ERROR_ROW)
#undef TOLVA_SUPPORT_ERROR_ROW
};

const tolva_wstring Tolva::Support::TL_EK_INVALID_ARG("InvalidArgument");
const tolva_wstring Tolva::Support::TL_EK_INVALID_OPR("InvalidOperation");

SupportError::SupportError(SupportErrorType in_errType) : SupportError(in_errType, -1, -1)
{
}

SupportError::SupportError(SupportErrorType in_errType, tolva_signed_native in_rowNumber, tolva_int32 in_colNumber)
    : m_diagState(DIAG_INVALID), m_rowNumber(in_rowNumber), m_colNumber(in_colNumber)
{
    Init(in_errType);
    // Init must have replaced the DIAG_INVALID placeholder by now.
    TOLVA_ASSERT(DIAG_INVALID != m_diagState);
}

void SupportError::Init(SupportErrorType in_errType)
{
    TOLVA_ASSERT(in_errType >= TL_ERR_MIN);
    TOLVA_ASSERT(in_errType <= TL_ERR_MAX);
    const SupportErrorRec& rec = s_errorTable[in_errType];
    // Lookup is by position, so a row out of step with the enum would give another code's state
    // and key.
    TOLVA_ASSERT(rec.m_errType == in_errType);
    m_diagState = rec.m_diagState;
    m_msgKey = rec.m_msgKey;
}
