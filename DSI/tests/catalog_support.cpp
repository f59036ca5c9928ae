// What the catalog, column and collation tests share: the process services they need.
#include "catalog_support.h"

#include "DSI/DSITypeUtilities.h"
#include "Support/PlatformAbstraction/ICU/WideStringConverter.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <cstring>

namespace CatalogTest {

// Carries scripted cells into results and results back into text. RowSource looks up a cell by its
// tag and this function writes it into the holder; on the way back, ColumnValues moves row by row
// and CellText reads through a holder made for the column's type. Text honours offset and size and
// may return true when more is left, while numbers go out whole and ignore both. The holder must
// be wide enough for the number's kind, as no check is made here.
bool WriteCatalogCell(const CatalogCell& in_cell, SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize)
{
    switch (in_cell.m_kind)
    {
    case CatalogCell::TEXT_CELL:
        return DSITypeUtilities::OutputWVarCharStringData(tolva_wstring::CreateFromUTF8(in_cell.m_text), io_data,
                                                         in_offset, in_maxSize);
    case CatalogCell::INT16_CELL:
    {
        // Narrowed into a local first, so that exactly two bytes are copied whatever the byte
        // order.
        const tolva_int16 value = static_cast<tolva_int16>(in_cell.m_number);
        io_data->SetNull(false);
        memcpy(io_data->GetBuffer(), &value, sizeof(value));
        return false;
    }
    case CatalogCell::BYTE_CELL:
    {
        const tolva_uint8 value = static_cast<tolva_uint8>(in_cell.m_number);
        io_data->SetNull(false);
        memcpy(io_data->GetBuffer(), &value, sizeof(value));
        return false;
    }
    case CatalogCell::INT32_CELL:
    {
        const tolva_int32 value = in_cell.m_number;
        io_data->SetNull(false);
        memcpy(io_data->GetBuffer(), &value, sizeof(value));
        return false;
    }
    default:
        io_data->SetNull(true);
        return false;
    }
}

bool RowSource::GetMetadata(DSIOutputMetadataColumnTag in_columnTag, SqlData* in_data, tolva_signed_native in_offset,
                            tolva_signed_native in_maxSize)
{
    // Logged before the lookup, so a tag that the row lacks is counted too.
    m_reads.push_back(in_columnTag);
    // Before the first Move the position is -1, which becomes a huge index; at() then throws, as
    // it does past the end.
    const CatalogRow& row = m_rows.at(static_cast<size_t>(m_position));
    const auto found = row.find(in_columnTag);
    return WriteCatalogCell((row.end() == found) ? CatalogCell::Null() : found->second, in_data, in_offset,
                            in_maxSize);
}

bool RowSource::Move(DSIDirection, tolva_signed_native)
{
    // The size is cast because comparing -1 with an unsigned number would make it the larger, and
    // the source would never start. With 5 rows the position stops at 5, so later calls keep
    // returning false.
    if (m_position < static_cast<tolva_int64>(m_rows.size()))
    {
        ++m_position;
    }
    return m_position < static_cast<tolva_int64>(m_rows.size());
}

std::vector<std::string> ColumnNames(IResult& in_result)
{
    std::vector<std::string> names;
    IColumns* columns = in_result.GetSelectColumns();
    for (tolva_uint16 i = 0; i < columns->GetColumnCount(); ++i)
    {
        tolva_wstring name;
        columns->GetColumn(i)->GetName(name);
        names.push_back(name.GetAsUTF8());
    }
    return names;
}

std::string CellText(IResult& in_result, tolva_uint16 in_column)
{
    SqlTypeMetadata* metadata = in_result.GetSelectColumns()->GetColumn(in_column)->GetMetadata();
    SqlDataFactory factory;
    AutoPtr<SqlData> data(factory.CreateNewSqlData(metadata));
    in_result.RetrieveData(in_column, data.Get(), 0, RETRIEVE_ALL_DATA);
    if (data->IsNull())
    {
        return "<NULL>";
    }
    // The length is in bytes, so the column's own encoding is needed to decode the buffer.
    if (metadata->IsCharacterType() || metadata->IsWideCharacterType())
    {
        return tolva_wstring(data->GetBuffer(), static_cast<tolva_int32>(data->GetLength()), metadata->GetEncoding())
            .GetAsUTF8();
    }
    tolva_int64 number = 0;
    const tolva_uint32 length = data->GetLength();
    if (1 == length)
    {
        number = *static_cast<const tolva_uint8*>(data->GetBuffer());
    }
    else if (2 == length)
    {
        tolva_int16 value = 0;
        memcpy(&value, data->GetBuffer(), sizeof(value));
        // The bytes 0xFFFF read as 65535 in an unsigned column and as -1 in a signed one.
        number = metadata->IsUnsigned() ? static_cast<tolva_uint16>(value) : value;
    }
    else if (4 == length)
    {
        tolva_int32 value = 0;
        memcpy(&value, data->GetBuffer(), sizeof(value));
        number = metadata->IsUnsigned() ? static_cast<tolva_uint32>(value) : value;
    }
    return std::to_string(number);
}

// Moves before it reads, so it starts after the current row and leaves the result at its end;
// close the cursor to read again.
std::vector<std::string> ColumnValues(IResult& in_result, tolva_uint16 in_column)
{
    std::vector<std::string> values;
    while (in_result.Move(DSI_DIR_NEXT, 0))
    {
        values.push_back(CellText(in_result, in_column));
    }
    return values;
}

std::string EncodedText(const std::string& in_utf8, EncodingType in_encoding)
{
    const tolva_wstring text = tolva_wstring::CreateFromUTF8(in_utf8);
    // Four bytes a unit cover UTF-8, UTF-16 and UTF-32, with four spare: "ab" gets 12. The resize
    // below cuts this to what was written.
    std::string bytes(4 * static_cast<size_t>(text.GetLength()) + 4, '\0');
    bool truncated = false;
    const tolva_int32 written = WideStringConverter::GetProcessConverter().ConvertFromWString(
        text, &bytes[0], static_cast<tolva_int32>(bytes.size()), in_encoding, truncated);
    bytes.resize(static_cast<size_t>(written));
    return bytes;
}

std::vector<Variant> Arguments(const std::vector<std::string>& in_texts)
{
    std::vector<Variant> arguments;
    for (const std::string& text : in_texts)
    {
        // Null and "" must stay apart: a null catalog filters nothing, an empty one keeps only
        // rows without a catalog.
        arguments.push_back(("<NULL>" == text) ? Variant(tolva_wstring())
                                               : Variant(tolva_wstring::CreateFromUTF8(text)));
    }
    return arguments;
}

} // namespace CatalogTest
