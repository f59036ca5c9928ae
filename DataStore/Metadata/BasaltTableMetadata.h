// One table record of a legacy Basalt definition: nine text fields, the
// first eight ended by "#-#", then its column records after "::col_sep::".
#pragma once

#include "DataStore/Metadata/BasaltColumnMetadata.h"

#include <array>
#include <string>
#include <vector>

namespace Tolva {
namespace DocODBC {

class MDTableMetadata;

class BasaltTableMetadata
{
public:
    static const size_t FIELD_COUNT = 9;

    BasaltTableMetadata() = default;
    // Parses the record; a record outside the layout throws MDSDDParseError.
    explicit BasaltTableMetadata(std::string in_record);

    void Upgrade(MDTableMetadata& io_table) const;
    // The array nesting of the table, from its first index column's legacy
    // source name; 0 without one.
    tolva_int16 CalculateParentTableNestingLevel() const;

    const std::string& GetField(size_t in_index) const { return m_fields[in_index]; }
    const std::vector<BasaltColumnMetadata>& GetColumns() const { return m_columns; }
    tolva_int16 GetIndexColumnCount() const { return m_indexColumnCount; }
    // Counts one more index column and returns the new count.
    tolva_int16 AddIndexColumn() { return ++m_indexColumnCount; }
    const std::string& GetSourceField() const { return m_sourceField; }
    void SetSourceField(const std::string& in_field) { m_sourceField = in_field; }
    const std::string& GetParent() const { return m_parent; }
    void SetParent(const std::string& in_parent) { m_parent = in_parent; }

private:
    std::array<std::string, FIELD_COUNT> m_fields;
    std::vector<BasaltColumnMetadata> m_columns;
    tolva_int16 m_indexColumnCount = 0;
    std::string m_parent;
    std::string m_sourceField;
};

} // namespace DocODBC
} // namespace Tolva
