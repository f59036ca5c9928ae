// One user-facing SQL error before it is thrown: the diagnostic state and
// message key of its row of the engine's error table, and the row and column
// of data it concerns.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "VAZAziruz/DSIExt/SESqlErrorType.h"

namespace Tolva {
namespace VAZAziruz {

class SESqlError
{
public:
    explicit SESqlError(SESqlErrorType in_sqlErrType);
    SESqlError(SESqlErrorType in_sqlErrType, tolva_int64 in_row, tolva_int32 in_column);

    Support::DiagState GetDiagState() const { return m_diagState; }
    const Support::tolva_wstring& GetMsgKey() const { return m_msgKey; }
    tolva_int64 GetRowNumber() const { return m_rowNum; }
    tolva_int32 GetColNumber() const { return m_colNum; }

private:
    Support::DiagState m_diagState;
    tolva_int64 m_rowNum;
    tolva_int32 m_colNum;
    Support::tolva_wstring m_msgKey;
};

} // namespace VAZAziruz
} // namespace Tolva
