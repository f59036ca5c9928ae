// A table-type list such as "'TABLE'.
#include "DSI/Client/VLMetadataFilter.h"

#include "DSI/Client/DSIClientLog.h"
#include "DSI/Client/DSIMetadataRestrictionGenerator.h"
#include "DSI/Exceptions/DSIException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

// Splits a comma-separated list of types once, at construction, and then looks for the row's text
// in it. Two members carry the outcome: m_filterValues holds the types, and m_filterIsEmpty tells
// a list that passes no row from one that sets no limit, as both leave the vector empty.
// ParseFilter writes the flag while m_filterValues is being initialized, so the flag must not get
// an initializer of its own here, which would run later and overwrite it.
VLMetadataFilter::VLMetadataFilter(IConnection& in_parentConnection, const tolva_wstring& in_filterValue,
                                   const tolva_wstring& in_identifierQuoteChar, DSIOutputMetadataColumnTag in_tag,
                                   bool in_isWide)
    : StringMetadataFilter(in_parentConnection, in_tag, in_isWide), m_filterValue(in_filterValue),
      m_filterValues(ParseFilter(in_filterValue, in_identifierQuoteChar, m_filterIsEmpty))
{
}

// Clone uses this form because the identifier quote is not kept, so the text could not be parsed
// again in the same way.
VLMetadataFilter::VLMetadataFilter(IConnection& in_parentConnection, const tolva_wstring& in_filterValue,
                                   const std::vector<tolva_wstring>& in_filterValues, bool in_filterIsEmpty,
                                   DSIOutputMetadataColumnTag in_tag, bool in_isWide)
    : StringMetadataFilter(in_parentConnection, in_tag, in_isWide), m_filterValue(in_filterValue),
      m_filterValues(in_filterValues), m_filterIsEmpty(in_filterIsEmpty)
{
}

bool VLMetadataFilter::TrimBlanksAndParseCommaSeparatedStringForTableType(tolva_wstring in_value,
                                                                         std::vector<tolva_wstring>& out_values)
{
    out_values.clear();
    // The comparison comes before the trim, so a value with blanks around it does not count as the
    // one for all types.
    if (in_value.IsNull() || (in_value == g_allTableTypes))
    {
        return true;
    }
    in_value.Trim();
    if (in_value.IsEmpty())
    {
        return false;
    }
    const tolva_int32 last = in_value.GetLength() - 1;
    // One comma is dropped so that a list such as 'TABLE','VIEW', does not end in an empty piece.
    if (g_comma.CodeUnitAt(0) == in_value.CodeUnitAt(last))
    {
        in_value = in_value.Substr(0, last);
    }
    tolva_int32 position = 0;
    // Tokenize moves position forward and sets it to -1 at the end. The loop runs at least once,
    // so a value that gets this far yields one piece or more.
    while (-1 != position)
    {
        out_values.push_back(in_value.Tokenize(position, g_comma));
    }
    return false;
}

std::vector<tolva_wstring> VLMetadataFilter::ParseFilter(const tolva_wstring& in_filterValue,
                                                         const tolva_wstring& in_quote, bool& out_filterIsEmpty)
{
    std::vector<tolva_wstring> values;
    if (TrimBlanksAndParseCommaSeparatedStringForTableType(in_filterValue, values))
    {
        out_filterIsEmpty = false;
        return values;
    }
    // The vector is empty here just for a blank value, since any other one gave at least one
    // piece.
    out_filterIsEmpty = values.empty();
    for (tolva_wstring& token : values)
    {
        if (token.IsNull())
        {
            TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, tolva_wstring("InvalidFilterVal")));
        }
        tolva_wstring unquoted = TextBetweenQuotes(token, in_quote);
        if (unquoted.IsNull())
        {
            // The single quote is tried when the identifier quote does not enclose anything. A
            // piece with neither pair stays as it is, so a bare TABLE is accepted too.
            unquoted = TextBetweenQuotes(token, g_singleQuote);
        }
        if (!unquoted.IsNull())
        {
            token = unquoted;
        }
        // Blanks are removed after the quotes, which covers both those inside the quotes and those
        // around a bare piece: " VIEW" becomes "VIEW".
        token.Trim();
    }
    return values;
}

AutoPtr<DSIMetadataFilter> VLMetadataFilter::Clone() const
{
    return AutoPtr<DSIMetadataFilter>(
        new VLMetadataFilter(m_parentConnection, m_filterValue, m_filterValues, m_filterIsEmpty, m_tag, IsWide()));
}

bool VLMetadataFilter::Filter()
{
    // This test must come before the one for an empty vector; otherwise a blank list would pass
    // every row.
    if (m_filterIsEmpty)
    {
        return false;
    }
    if (m_filterValues.empty())
    {
        return true;
    }
    const tolva_wstring row = GetRowText();
    for (const tolva_wstring& type : m_filterValues)
    {
        // The false argument asks for a comparison without regard to case, so a row "table"
        // matches the type "TABLE".
        if (row.IsEqual(type, false))
        {
            return true;
        }
    }
    return false;
}

void VLMetadataFilter::LogFilter(ILogger* in_log)
{
    tolva_wstring joined = tolva_wstring::Empty();
    for (size_t i = 0; i < m_filterValues.size(); ++i)
    {
        // The separator goes before each type but the first. A list for all types and a blank one
        // both log as empty text.
        joined += (0 == i) ? m_filterValues[i] : g_commaWithSpace + m_filterValues[i];
    }
    TOLVA_DSI_LOG_TRACE(in_log, "VLMetadataFilter", "LogFilter", "Filter strings are (in UTF-8): %s",
                        joined.GetAsAnsiString(ENC_UTF8).c_str());
}

void VLMetadataFilter::Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator)
{
    TOLVA_ASSERT(in_metadataRestrictionGenerator);
    in_metadataRestrictionGenerator->Visit(this);
}

void VLMetadataFilter::GetStringFilterValue(tolva_wstring& out_filterValue) const
{
    out_filterValue = m_filterValue;
}

} // namespace DSI
} // namespace Tolva
