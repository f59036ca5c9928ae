// One user-facing SQL error before it is thrown.
#include "VAZAziruz/DSIExt/SESqlError.h"

#include "Support/TolvaAbort.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The type is stored only so that the constructor can check that a record sits at the index of its
// own type.
struct SqlErrorRecord
{
    SESqlErrorType m_sqlErrType;
    DiagState m_diagState;
    const char* m_msgKey;
};

const SqlErrorRecord s_sqlErrorTable[] = {
#define SE_SQL_ERROR_RECORD(name, state, key) {name, state, key},
    SE_SQL_ERROR_ROWS(SE_SQL_ERROR_RECORD)
#undef SE_SQL_ERROR_RECORD
};

// Catches a missing or surplus row at compile time, but not two rows swapped; the constructor's
// assertion on the record's type covers that.
static_assert(sizeof(s_sqlErrorTable) / sizeof(s_sqlErrorTable[0]) == SE_ERR_COUNT, "one record per error type");

} // namespace

// Passes -1 as row and column for an error tied to no particular data.
SESqlError::SESqlError(SESqlErrorType in_sqlErrType) : SESqlError(in_sqlErrType, -1, -1)
{
}

SESqlError::SESqlError(SESqlErrorType in_sqlErrType, tolva_int64 in_row, tolva_int32 in_column)
    : m_diagState(DIAG_INVALID), m_rowNum(in_row), m_colNum(in_column)
{
    TOLVA_ASSERT(in_sqlErrType >= SE_ERR_MIN);
    TOLVA_ASSERT(in_sqlErrType <= SE_ERR_MAX);
    // The error type is itself the index, so the range assertions must precede this access.
    const SqlErrorRecord& rec = s_sqlErrorTable[in_sqlErrType];
    TOLVA_ASSERT(rec.m_sqlErrType == in_sqlErrType);
    m_diagState = rec.m_diagState;
    m_msgKey = tolva_wstring(rec.m_msgKey);
    TOLVA_ASSERT(DIAG_INVALID != m_diagState);
}
