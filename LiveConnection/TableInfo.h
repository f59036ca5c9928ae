// One table the schema editor names: table, schema and catalog. Ordered by
// catalog, then schema, then table, each compared as bytes.
#pragma once

#include <string>
#include <tuple>

namespace Tolva {
namespace LiveConnection {

struct TableInfo
{
    std::string m_tableName;
    std::string m_schemaName;
    std::string m_catalogName;

    bool operator<(const TableInfo& in_other) const
    {
        return std::tie(m_catalogName, m_schemaName, m_tableName) <
               std::tie(in_other.m_catalogName, in_other.m_schemaName, in_other.m_tableName);
    }
    bool operator==(const TableInfo& in_other) const
    {
        return (m_tableName == in_other.m_tableName) && (m_schemaName == in_other.m_schemaName) &&
               (m_catalogName == in_other.m_catalogName);
    }
};

} // namespace LiveConnection
} // namespace Tolva
