// One table record of a legacy Basalt definition: nine text fields, the first eight ended by "#-#".
#include "DataStore/Metadata/BasaltTableMetadata.h"

#include "DataStore/Core/MDErrors.h"
#include "DataStore/Metadata/MDTableMetadata.h"

namespace Tolva {
namespace DocODBC {

using Support::tolva_wstring;

namespace {

// Splits one table record into its nine fields and its columns, then offers them for the upgrade
// to a current table record. The constructor consumes the text from the front: eight fields by
// their end mark, the ninth up to the first column separator, then the columns one by one. A
// record that breaks this layout throws, so a constructed table has at least one column.
const char* const BASALT_TABLE_FIELD_END = "#-#";
const char* const BASALT_COLUMN_SEPARATOR = "::col_sep::";

[[noreturn]] void BasaltTableRecordError(const std::string& in_detail)
{
    ThrowKey("MDSDDParseError", {tolva_wstring::CreateFromUTF8("Table: " + in_detail)});
}

} // namespace

BasaltTableMetadata::BasaltTableMetadata(std::string in_record)
{
    const std::string fieldEnd(BASALT_TABLE_FIELD_END);
    const std::string separator(BASALT_COLUMN_SEPARATOR);
    // Covers fields 0 to 7; the ninth has no end mark of its own and is cut at the column
    // separator below.
    for (size_t field = 0; field + 1 < FIELD_COUNT; ++field)
    {
        const std::string::size_type end = in_record.find(fieldEnd);
        if (std::string::npos == end)
        {
            // The table name may not have been read yet, so the message carries the index of the
            // field that lacks its end.
            BasaltTableRecordError(std::to_string(field));
        }
        m_fields[field] = in_record.substr(0, end);
        in_record.erase(0, end + fieldEnd.size());
    }
    // Exactly eight field ends, then the column part with at least one
    // column and no separator after the last.
    const std::string::size_type columnsStart = in_record.find(separator);
    if (std::string::npos == columnsStart)
    {
        BasaltTableRecordError(m_fields[1] + ", no column separator");
    }
    m_fields[FIELD_COUNT - 1] = in_record.substr(0, columnsStart);
    if (std::string::npos != m_fields[FIELD_COUNT - 1].find(fieldEnd))
    {
        BasaltTableRecordError(m_fields[1] + ", more than eight table fields");
    }
    in_record.erase(0, columnsStart + separator.size());
    // The size is compared first because the subtraction would wrap around on a shorter text. A
    // trailing separator must be caught here: the loop below would erase it, find nothing left and
    // stop without noticing the empty last column.
    if (in_record.empty() ||
        ((in_record.size() >= separator.size()) &&
         (0 == in_record.compare(in_record.size() - separator.size(), separator.size(), separator))))
    {
        BasaltTableRecordError(m_fields[1] + ", empty column record");
    }
    while (!in_record.empty())
    {
        const std::string::size_type end = in_record.find(separator);
        std::string column;
        if (std::string::npos == end)
        {
            // Swapping with the empty string takes the last column and empties the record, which
            // ends the loop.
            column.swap(in_record);
        }
        else
        {
            column = in_record.substr(0, end);
            in_record.erase(0, end + separator.size());
        }
        // All nine fields are filled by now, so the column is given a table whose own fields are
        // complete.
        BasaltColumnMetadata parsed(this, std::move(column));
        m_columns.push_back(std::move(parsed));
    }
}

// Counts the ".*" steps above the innermost array. For "a.*.b.*" the end is cut back to "b", the
// search stops at the dot before it, and one ".*" lies in front, so the level is 1; "a.*.b.*.c.*"
// gives 2.
tolva_int16 BasaltTableMetadata::CalculateParentTableNestingLevel() const
{
    const BasaltColumnMetadata* first = nullptr;
    for (const BasaltColumnMetadata& column : m_columns)
    {
        if (column.IsIndex())
        {
            first = &column;
            break;
        }
    }
    if ((nullptr == first) || first->GetField(2).empty())
    {
        return 0;
    }
    const std::string& s = first->GetField(2);
    size_t i = s.size() - 1;
    // Drops every trailing ".*". The bound on i keeps both the look back and the step of two
    // inside the string.
    while ((i > 1) && ('*' == s[i]) && ('.' == s[i - 1]))
    {
        i -= 2;
    }
    if (i <= 1)
    {
        return 0;
    }
    size_t p = i;
    while ((p >= 2) && !(('.' == s[p]) && ('*' == s[p - 1])))
    {
        --p;
    }
    if (p < 2)
    {
        return 0;
    }
    tolva_int16 level = 0;
    for (size_t c = 0; c + 1 < p; ++c)
    {
        if (('.' == s[c]) && ('*' == s[c + 1]))
        {
            ++level;
        }
    }
    return level;
}

void BasaltTableMetadata::Upgrade(MDTableMetadata& io_table) const
{
    io_table.m_catalogName = m_fields[0];
    io_table.m_dsiiName = m_fields[1];
    io_table.m_parent = m_parent;
    io_table.m_sourceField = m_sourceField;
    io_table.m_sourceName = m_fields[3];
    io_table.m_isBasaltTable = true;
    // Any value but "0" makes the table read-only, so "2" means read-only and hidden together.
    io_table.m_readOnly = "0" != m_fields[6];
    io_table.m_hidden = "2" == m_fields[6];
    io_table.m_virtualTableType = (("0" == m_fields[4]) || ("1" == m_fields[4])) ? VirtualTableType::VT_REAL
                                                                                  : VirtualTableType::VT_VIRTUAL_ARRAY;
}

} // namespace DocODBC
} // namespace Tolva
