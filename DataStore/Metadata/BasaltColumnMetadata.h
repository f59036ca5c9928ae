// One column record of a legacy Basalt table definition: seventeen text
// fields, sixteen of them ended by ",".
#pragma once

#include "Support/TolvaTypes.h"

#include <array>
#include <string>

namespace Tolva {
namespace DocODBC {

class BasaltTableMetadata;
class MDColumnMetadata;

class BasaltColumnMetadata
{
public:
    static const size_t FIELD_COUNT = 17;

    BasaltColumnMetadata() = default;
    // Parses the record of a column of io_table, which counts its index
    // columns and may take its source field from the column before.
    BasaltColumnMetadata(BasaltTableMetadata* io_table, std::string in_record);

    // Field 13 is exactly "3".
    bool IsIndex() const;
    void Upgrade(MDColumnMetadata& io_column) const;

    // The current form of a legacy dotted source name, appended to io_result.
    void TranslateSourceName(std::string in_source, std::string& io_result) const;

    const std::string& GetField(size_t in_index) const { return m_fields[in_index]; }
    const std::string& GetTranslatedSourceName() const { return m_sourceName; }
    tolva_int16 GetIndexOrdinal() const { return m_indexOrdinal; }

private:
    std::array<std::string, FIELD_COUNT> m_fields;
    // Among the index columns of the table, counted from 1; 0 for the others.
    tolva_int16 m_indexOrdinal = 0;
    std::string m_sourceName;
};

} // namespace DocODBC
} // namespace Tolva
