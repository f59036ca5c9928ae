// The SQL type names CONVERT and CAST accept, as ODBC type codes: the ODBC
// names ("SQL_VARCHAR") and the SQL-92 names ("CHARACTER VARYING").
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <map>

namespace Tolva {
namespace VAZAziruz {

class SETypeNameMaps
{
public:
    // The process-wide maps, made on first use and only read afterwards.
    static const SETypeNameMaps& GetInstance();

    // 0 when the name is not an ODBC type name; names compare exactly.
    tolva_int16 TypeNameToSQLType(const Support::tolva_wstring& in_name) const;
    // 0 when the name is not an SQL-92 type name.
    tolva_int16 SQL92TypeNameToSQLType(const Support::tolva_wstring& in_name) const;

private:
    SETypeNameMaps();

    std::map<Support::tolva_wstring, tolva_int16> m_odbcTypeNames;
    std::map<Support::tolva_wstring, tolva_int16> m_sql92TypeNames;
};

} // namespace VAZAziruz
} // namespace Tolva
