// An adapter described by data: which wrapped columns it replaces by columns of an OLE DB type and name.
#include "DSI/Client/OLEDB/ConvertingSchemaResultAdapter.h"

#include "DSI/Client/OLEDB/SchemaAdapterSupport.h"
#include "DSI/DSITypeUtilities.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

namespace {

// The OLE DB text of an ODBC foreign-key rule, or null.
tolva_wstring AdapterRuleText(tolva_int16 in_rule)
{
    // Code 1 has no case of its own, so it ends in the null text like an unknown code.
    switch (in_rule)
    {
    case 0:
        return tolva_wstring("CASCADE");
    case 2:
        return tolva_wstring("SET NULL");
    case 3:
        return tolva_wstring("NO ACTION");
    case 4:
        return tolva_wstring("SET DEFAULT");
    default:
        return tolva_wstring();
    }
}

} // namespace

// Rebuilds what depends on the result's columns: the replacement list, made only when the shape
// names replacements, and a value holder for each converted column and its companion. The other
// methods read through m_metadataResult, so this call must come before them.
void ConvertingSchemaResultAdapter::TakeResult(AutoPtr<IResult> in_result)
{
    m_metadataResult = in_result;
    m_columnsAdapter.Clear();
    m_sqlDatas.DeleteClear();
    IColumns* wrapped = m_metadataResult->GetSelectColumns();
    TOLVA_ASSERT(wrapped);
    if (0 != m_shape.m_replacementCount)
    {
        m_columnsAdapter = new ColumnsMetadataAdapter(wrapped);
        for (size_t i = 0; i < m_shape.m_replacementCount; ++i)
        {
            const SchemaAdapterReplacement& replacement = m_shape.m_replacements[i];
            m_columnsAdapter->AddMappedColumn(
                replacement.m_column,
                SchemaAdapterSupport::CreateReplacementColumn(replacement.m_name, replacement.m_sqlType,
                                                              replacement.m_isUnsigned, replacement.m_isNullable));
        }
    }
    for (size_t i = 0; i < m_shape.m_conversionCount; ++i)
    {
        const SchemaAdapterConvertedColumn& conversion = m_shape.m_conversions[i];
        // Holders are made from the wrapped column, not from its replacement, because they receive
        // the value before conversion. A shape entry {11, ADAPTER_SQL_TO_OLEDB_TYPE, 28} puts
        // holders for columns 11 and 28 into the map.
        m_sqlDatas.Insert(conversion.m_column,
                          SchemaAdapterSupport::CreateValueHolder(*wrapped, conversion.m_column).Detach());
        if (-1 != conversion.m_companion)
        {
            const tolva_uint16 companion = static_cast<tolva_uint16>(conversion.m_companion);
            m_sqlDatas.Insert(companion, SchemaAdapterSupport::CreateValueHolder(*wrapped, companion).Detach());
        }
    }
}

IColumns* ConvertingSchemaResultAdapter::GetSelectColumns()
{
    // A shape without replacements has no column adapter, and the wrapped list is handed out
    // directly.
    return m_columnsAdapter.IsNull() ? m_metadataResult->GetSelectColumns() : m_columnsAdapter.Get();
}

// Null means the column is not converted and passes through to the wrapped result.
const SchemaAdapterConvertedColumn* ConvertingSchemaResultAdapter::FindConversion(tolva_uint16 in_column) const
{
    for (size_t i = 0; i < m_shape.m_conversionCount; ++i)
    {
        if (in_column == m_shape.m_conversions[i].m_column)
        {
            return &m_shape.m_conversions[i];
        }
    }
    return nullptr;
}

SqlData& ConvertingSchemaResultAdapter::Holder(tolva_uint16 in_column) const
{
    // TakeResult makes holders for converted columns and companions only, so asking for another
    // column fails the assertion.
    SqlData* holder = m_sqlDatas.Find(in_column);
    TOLVA_ASSERT(holder);
    return *holder;
}

void ConvertingSchemaResultAdapter::SetDataNeeded(tolva_uint16 in_column, bool in_dataNeeded)
{
    const SchemaAdapterConvertedColumn* conversion = FindConversion(in_column);
    // RetrieveData reads the companion as well, so it has to be requested from the wrapped result
    // even if the caller never asks for it. Clearing the flag of a converted column leaves the
    // companion's flag as it is.
    if (in_dataNeeded && (nullptr != conversion) && (-1 != conversion->m_companion))
    {
        m_metadataResult->SetDataNeeded(static_cast<tolva_uint16>(conversion->m_companion), true);
    }
    m_metadataResult->SetDataNeeded(in_column, in_dataNeeded);
}

bool ConvertingSchemaResultAdapter::RetrieveData(tolva_uint16 in_column, SqlData* io_data,
                                                 tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    const SchemaAdapterConvertedColumn* conversion = FindConversion(in_column);
    if (nullptr == conversion)
    {
        return m_metadataResult->RetrieveData(in_column, io_data, in_offset, in_maxSize);
    }
    SqlData& holder = Holder(in_column);
    SchemaAdapterSupport::ReadWhole(*m_metadataResult, in_column, holder);
    // A null source value stays null under each conversion, and its companion is not read.
    if (holder.IsNull())
    {
        io_data->SetNull(true);
        return false;
    }
    switch (conversion->m_conversion)
    {
    case ADAPTER_YES_NO_TO_BIT:
    {
        const tolva_byte bit = (SchemaAdapterSupport::ReadText(holder) == tolva_wstring("YES")) ? 1 : 0;
        // The fixed-size results are written whole, so in_offset and in_maxSize play no part and
        // false reports that nothing remains.
        SchemaAdapterSupport::WriteBytes(*io_data, &bit, sizeof(bit));
        return false;
    }
    case ADAPTER_SQL_TO_OLEDB_TYPE:
    {
        SqlData& unsignedAttribute = Holder(static_cast<tolva_uint16>(conversion->m_companion));
        SchemaAdapterSupport::ReadWhole(*m_metadataResult, static_cast<tolva_uint16>(conversion->m_companion),
                                        unsignedAttribute);
        // The same ODBC type code can map to different OLE DB codes by sign, so the companion is
        // read before the lookup.
        const bool isSigned = 0 == SchemaAdapterSupport::ReadInt16(unsignedAttribute, 0);
        const tolva_uint16 type =
            SchemaAdapterSupport::GetOledbType(SchemaAdapterSupport::ReadInt16(holder, 0), isSigned);
        SchemaAdapterSupport::WriteBytes(*io_data, &type, sizeof(type));
        return false;
    }
    case ADAPTER_RULE_TO_TEXT:
    {
        // The text is made anew on each call, which lets in_offset and in_maxSize cut it into
        // pieces. Code 2, for example, is served as "SET NULL".
        const tolva_wstring text = AdapterRuleText(SchemaAdapterSupport::ReadInt16(holder, -1));
        return DSITypeUtilities::OutputWVarCharStringData(text, io_data, in_offset, in_maxSize);
    }
    case ADAPTER_PROCEDURE_TYPE:
    default:
    {
        // A source value of 1 is delivered as 2.
        const tolva_int16 type = static_cast<tolva_int16>(SchemaAdapterSupport::ReadInt16(holder, 0) + 1);
        SchemaAdapterSupport::WriteBytes(*io_data, &type, sizeof(type));
        return false;
    }
    }
}

} // namespace DSI
} // namespace Tolva
