// One diagnostic record of a handle.
#include "ODBC/ODBCDiagnostics/DiagRecord.h"

#include "ODBC/ODBCDiagnostics/StateUtilities.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace ODBC {

// Fills a diagnostic record and defines the order in which records are returned. InitializeRecord
// leaves m_rank alone, so UpdateRank has to run after it and before RecordCompare is used for
// sorting. Without in_copy, the text must outlive its use by the record.
void DiagRecord::InitializeRecord(tolva_signed_native in_row, tolva_int32 in_column, DiagState in_state,
                                  const SQLState& in_sqlState, tolva_int32 in_nativeErrorCode,
                                  const tolva_wstring* in_message, bool in_copy)
{
    if (in_copy)
    {
        m_ownMessage = *in_message;
        m_message = &m_ownMessage;
    }
    else
    {
        m_message = in_message;
    }
    m_rowNumber = in_row;
    m_columnNumber = in_column;
    m_state = in_state;
    m_sqlState = in_sqlState;
    m_nativeErrorCode = in_nativeErrorCode;
}

tolva_int32 DiagRecord::GetSqlStateRank(const DiagRecord& in_record)
{
    // The rank is read from the first two characters, so the SQLSTATE must be set.
    TOLVA_ASSERT_AS(in_record.m_sqlState.IsSet(), "IsSet()");
    const SQLState& sqlState = in_record.m_sqlState;
    const bool odbcSpecific = StateUtilities::IsStateODBCSpecific(in_record.m_state);
    if (('0' == sqlState[0]) && ('2' == sqlState[1]))
    {
        return 100;
    }
    // An ODBC-specific class 01 state goes on to the switch and ranks with the errors, at 200
    // instead of 1.
    if (('0' == sqlState[0]) && ('1' == sqlState[1]) && !odbcSpecific)
    {
        return 1;
    }
    switch (in_record.m_state)
    {
        case DIAG_CONN_FAILURE_IN_TRANSACTION:
        case DIAG_INVALID_TRANSACTION_STATE:
        case DIAG_TRANSACTION_STATE_UNKNOWN:
        case DIAG_TRANSACTION_STILL_ACTIVE:
        case DIAG_TRANSACTION_ROLLED_BACK:
        case DIAG_TRANSACTION_SERIALIZATION_FAILURE:
        case DIAG_TRANSACTION_INTEG_CONSTRAINT_VIOLATION:
        case DIAG_STMT_COMPLETION_UNKNOWN:
        // DIAG_TRANSACTION_STATE_UNKNOWN is ODBC-specific and gets 250;
        // DIAG_TRANSACTION_SERIALIZATION_FAILURE isn't and gets 251.
        case DIAG_INVALID_TRANSACTION_OPCODE: return odbcSpecific ? 250 : 251;
        default: return odbcSpecific ? 200 : 201;
    }
}

bool DiagRecord::RecordCompare(const DiagRecord* in_left, const DiagRecord* in_right)
{
    if (in_left->m_rowNumber != in_right->m_rowNumber)
    {
        return in_left->m_rowNumber < in_right->m_rowNumber;
    }
    // Strictly greater, so equal records compare false both ways, as a sort predicate must.
    return in_left->m_rank > in_right->m_rank;
}

} // namespace ODBC
} // namespace Tolva
