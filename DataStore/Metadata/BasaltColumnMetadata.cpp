// One column record of a legacy Basalt table definition: seventeen text fields, sixteen of them ended by ",".
#include "DataStore/Metadata/BasaltColumnMetadata.h"

#include "DataStore/Core/MDErrors.h"
#include "DataStore/Metadata/BasaltTableMetadata.h"
#include "DataStore/Metadata/MDColumnMetadata.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

namespace Tolva {
namespace DocODBC {

using Support::NumberConverter;
using Support::tolva_wstring;

namespace {

// Empty text counts as all digits, since the loop finds nothing to reject.
bool BasaltIsAllDigits(const std::string& in_text)
{
    for (const char c : in_text)
    {
        if ((c < '0') || (c > '9'))
        {
            return false;
        }
    }
    return true;
}

// The text up to the next "." (or all of it), removed with the one
// character after it.
std::string BasaltTakeComponent(std::string& io_text)
{
    const std::string::size_type dot = io_text.find('.');
    if (std::string::npos == dot)
    {
        std::string component;
        component.swap(io_text);
        return component;
    }
    std::string component = io_text.substr(0, dot);
    io_text.erase(0, dot + 1);
    return component;
}

} // namespace

// The order of steps matters: IsIndex reads field 13, so the fields are split first, and
// TranslateSourceName needs the index ordinal, so that is taken from the table before the call.
BasaltColumnMetadata::BasaltColumnMetadata(BasaltTableMetadata* io_table, std::string in_record)
{
    // Splits off the first sixteen fields; the last takes whatever remains, further commas
    // included. A record with only three commas fills fields 0 to 2 and throws with "Column: 3",
    // the position of the field and not of the column.
    for (size_t field = 0; field + 1 < FIELD_COUNT; ++field)
    {
        const std::string::size_type comma = in_record.find(',');
        if (std::string::npos == comma)
        {
            ThrowKey("MDSDDParseError", {tolva_wstring::CreateFromUTF8("Table: " + io_table->GetField(1) +
                                                                        ", Column: " + std::to_string(field))});
        }
        m_fields[field] = in_record.substr(0, comma);
        in_record.erase(0, comma + 1);
    }
    m_fields[FIELD_COUNT - 1] = std::move(in_record);
    if (IsIndex())
    {
        m_indexOrdinal = io_table->AddIndexColumn();
    }
    TranslateSourceName(m_fields[2], m_sourceName);
    // The first ordinary column after at least one index column settles the table's source field:
    // it becomes the translated name of the last column the table holds. Once it is non-empty,
    // later columns leave it alone.
    if (!IsIndex() && io_table->GetSourceField().empty() && (io_table->GetIndexColumnCount() > 0) &&
        !io_table->GetColumns().empty())
    {
        io_table->SetSourceField(io_table->GetColumns().back().GetTranslatedSourceName());
    }
}

bool BasaltColumnMetadata::IsIndex() const
{
    return "3" == m_fields[13];
}

// The part before the first dot is taken over as it is. For an index column the name is cut at the
// depth given by its ordinal; for others each later numeric part is marked with "*".
void BasaltColumnMetadata::TranslateSourceName(std::string in_source, std::string& io_result) const
{
    const std::string::size_type firstDot = in_source.find('.');
    if (std::string::npos == firstDot)
    {
        io_result += in_source;
        return;
    }
    io_result += in_source.substr(0, firstDot);
    in_source.erase(0, firstDot + 1);
    if (IsIndex())
    {
        // The first index column keeps only the part before the first dot: "a.b.c" gives "a".
        if ((m_indexOrdinal > 1) && (std::string::npos != in_source.find('.')))
        {
            tolva_int32 level = 1;
            do
            {
                std::string component = BasaltTakeComponent(in_source);
                // A "*" followed by a part that does not start with "*" adds no depth. With
                // ordinal 2, "a.*.b.*.c" takes "*" with the level still 1, then "b" with level 2,
                // and stops at "a.*.b".
                if (!component.empty() && ('*' == component[0]) && !in_source.empty() && ('*' != in_source[0]))
                {
                    --level;
                }
                io_result += "." + component;
                ++level;
            } while ((std::string::npos != in_source.find('.')) && (level < m_indexOrdinal));
        }
        return;
    }
    // "a.0.b" becomes "a.*0.b": "0" is all digits and gets the mark, "b" does not.
    while (!in_source.empty())
    {
        const std::string component = BasaltTakeComponent(in_source);
        io_result += ".";
        if (BasaltIsAllDigits(component))
        {
            io_result += "*";
        }
        io_result += component;
    }
}

// Fills the current column form from the text fields; m_sourceName was already translated by the
// constructor.
void BasaltColumnMetadata::Upgrade(MDColumnMetadata& io_column) const
{
    io_column.m_dsiiName = m_fields[0];
    io_column.m_sourceName = m_sourceName;
    io_column.m_hidden = "1" == m_fields[10];
    const bool isId = "_id" == m_fields[2];
    io_column.m_primaryKey = isId || IsIndex();
    io_column.m_foreignKey = ("1" == m_fields[15]) || ("2" == m_fields[15]) || IsIndex();
    io_column.m_columnLength = 255;
    io_column.m_isUserGenerated = "0" != m_fields[16];
    // Field 12 is tested first and wins over whatever field 13 says.
    if ("1" == m_fields[12])
    {
        io_column.m_columnType = ColumnType::ToString(ColumnType::ARRAY_COUNT);
    }
    else if ("4" == m_fields[13])
    {
        io_column.m_columnType = ColumnType::ToString(ColumnType::ANY_MATCH);
    }
    else if ("1" == m_fields[13])
    {
        io_column.m_columnType = ColumnType::ToString(ColumnType::CONTAINER);
    }
    else
    {
        io_column.m_columnType = ColumnType::ToString(ColumnType::NONE);
    }
    // "_id" is tested before the index flag, so a column that is both gets KEY_ID. In the last
    // branch m_nullable is not set and keeps the value io_column came with.
    if (isId)
    {
        io_column.m_keyType = KeyType::KEY_ID;
        io_column.m_nullable = false;
    }
    else if (IsIndex())
    {
        io_column.m_keyType = KeyType::KEY_INDEX;
        io_column.m_nullable = false;
    }
    else
    {
        io_column.m_keyType = KeyType::KEY_NONE;
    }
    const tolva_uint32 sourceType = NumberConverter::ConvertStringToUInt32(m_fields[3].c_str(), true);
    // 7 is mapped to 6; other source types pass unchanged.
    io_column.m_sourceType = (7 == sourceType) ? 6 : sourceType;
    const tolva_int16 sqlType = NumberConverter::ConvertStringToInt16(m_fields[1].c_str(), true);
    io_column.m_dsiiType = (-7 == sqlType) ? 16 : sqlType;
    // Must follow the assignment from field 1, which it overrides. It tests the key type and not
    // IsIndex, so an index column on "_id" keeps its own type.
    if (KeyType::KEY_INDEX == io_column.m_keyType)
    {
        io_column.m_dsiiType = 4;
    }
}

} // namespace DocODBC
} // namespace Tolva
