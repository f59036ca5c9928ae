// A qualified column name as written: its table qualifier, then the column
// with whether it was quoted.
#pragma once

#include "VAZAziruz/AEBuilder/AEQTableName.h"

namespace Tolva {
namespace VAZAziruz {

struct AEQColumnName : AEQTableName
{
    Support::tolva_wstring m_column;
    bool m_isColumnQuoted = false;

    const AEQTableName& GetQualifier() const { return *this; }
    AEQTableName& GetQualifier() { return *this; }
};

} // namespace VAZAziruz
} // namespace Tolva
