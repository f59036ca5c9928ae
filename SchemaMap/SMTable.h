// A table of a schema map with its columns; its name lives in its id and,
// when its definition lists one, in its "dsiiName" attribute.
#pragma once

#include "SchemaMap/SMColumn.h"

#include <string>
#include <vector>

namespace Tolva {
namespace SchemaMap {

class SMTable
{
public:
    SMTable() = default;
    SMTable(const std::string& in_name, const SMDefinition& in_definition);

    // Appends at the end; nothing is checked, a second column of one name included.
    void AddColumn(const SMColumn& in_column);
    void AddColumn(SMColumn&& in_column);
    const std::vector<SMColumn>& GetColumns() const { return m_columns; }

    SMDefinition& GetDefinition() { return m_definition; }
    const SMDefinition& GetDefinition() const { return m_definition; }

    std::string m_id;
    std::vector<SMAttribute> m_attributes;
    SMDefinition m_definition;
    std::vector<SMColumn> m_columns;
};

} // namespace SchemaMap
} // namespace Tolva
