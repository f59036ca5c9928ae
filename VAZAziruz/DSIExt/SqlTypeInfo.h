// One row of SQLGetTypeInfo: the description of one SQL type or user data type.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace VAZAziruz {

struct SqlTypeInfo
{
    tolva_int16 m_sqlType = 1;
    tolva_int16 m_userDataType = 0;
    Support::tolva_wstring m_typeName;
    Support::tolva_wstring m_localTypeName;
    tolva_int32 m_columnSize = 1;
    Support::tolva_wstring m_literalPrefix;
    Support::tolva_wstring m_literalSuffix;
    Support::tolva_wstring m_createParams;
    // SQL_NULLABLE.
    tolva_int32 m_nullable = 1;
    // 0: none.
    tolva_int32 m_numPrecRadix = 0;
    bool m_caseSensitive = false;
    // SQL_SEARCHABLE.
    tolva_int32 m_searchable = 3;
    bool m_isUnsigned = false;
    bool m_fixedPrecScale = false;
    // -1: none.
    tolva_int16 m_autoUnique = -1;
    tolva_int16 m_minimumScale = 0;
    tolva_int16 m_maximumScale = 0;
    tolva_int16 m_intervalPrecision = -1;
    bool m_bestMatch = true;
};

} // namespace VAZAziruz
} // namespace Tolva
