// One diagnostic record of a handle.
#pragma once

#include "Support/DiagState.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/SQLState.h"
#include "Support/TolvaTypes.h"

namespace Tolva {
namespace ODBC {

using namespace Tolva::Support;

class DiagRecord
{
public:
    // With in_copy the text is copied into the record, else the pointer is
    // kept: the shared truncation warning lives as long as its manager.
    void InitializeRecord(tolva_signed_native in_row, tolva_int32 in_column, DiagState in_state,
                          const SQLState& in_sqlState, tolva_int32 in_nativeErrorCode, const tolva_wstring* in_message,
                          bool in_copy);
    void UpdateRank() { m_rank = GetSqlStateRank(*this); }

    // 100 for class 02; 1 for class 01 unless ODBC-specific; 250 and 200 for
    // transaction states and the rest, one more when not ODBC-specific.
    static tolva_int32 GetSqlStateRank(const DiagRecord& in_record);
    // Row first (-1 before 1), then the higher rank.
    static bool RecordCompare(const DiagRecord* in_left, const DiagRecord* in_right);

    tolva_wstring m_ownMessage;
    const tolva_wstring* m_message = nullptr;
    tolva_signed_native m_rowNumber = 0;
    tolva_int32 m_columnNumber = 0;
    DiagState m_state = DIAG_GENERAL_WARNING;
    SQLState m_sqlState;
    tolva_int32 m_rank = 0;
    tolva_int32 m_nativeErrorCode = 0;
};

} // namespace ODBC
} // namespace Tolva
