// An identifier argument (the metadata-ID attribute is on): the text between a pair of identifier quotes as it is.
#include "DSI/Client/IDMetadataFilter.h"

#include "DSI/Client/DSIClientLog.h"
#include "DSI/Client/DSIMetadataRestrictionGenerator.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

// Matches a row's text against an identifier argument that is normalised once, at construction.
// ProcessFilter takes off the quotes or the trailing blanks, and Filter compares the outcome with
// the current row's text, which must be loaded into the filter's buffer beforehand.
IDMetadataFilter::IDMetadataFilter(IConnection& in_parentConnection, const tolva_wstring& in_filterValue,
                                   const tolva_wstring& in_identifierQuoteChar, DSIOutputMetadataColumnTag in_tag,
                                   bool in_isWide)
    : StringMetadataFilter(in_parentConnection, in_tag, in_isWide),
      m_filterValue(ProcessFilter(in_filterValue, in_identifierQuoteChar))
{
}

// Used by Clone. The value must not go through ProcessFilter again: a quoted "ab " keeps its blank
// the first time, but a second pass would trim it to ab.
IDMetadataFilter::IDMetadataFilter(IConnection& in_parentConnection, DSIOutputMetadataColumnTag in_tag,
                                   bool in_isWide, const tolva_wstring& in_processedValue)
    : StringMetadataFilter(in_parentConnection, in_tag, in_isWide), m_filterValue(in_processedValue)
{
}

tolva_wstring IDMetadataFilter::ProcessFilter(const tolva_wstring& in_filterValue, const tolva_wstring& in_quote)
{
    // Null has to stay null, because Filter takes it as no restriction.
    if (in_filterValue.IsNull())
    {
        return tolva_wstring();
    }
    const tolva_wstring quoted = TextBetweenQuotes(in_filterValue, in_quote);
    // A null result means no quoted text was found, and only then are trailing blanks trimmed.
    if (!quoted.IsNull())
    {
        return quoted;
    }
    tolva_wstring value = in_filterValue;
    value.RTrim();
    return value;
}

AutoPtr<DSIMetadataFilter> IDMetadataFilter::Clone() const
{
    return AutoPtr<DSIMetadataFilter>(new IDMetadataFilter(m_parentConnection, m_tag, IsWide(), m_filterValue));
}

bool IDMetadataFilter::Filter()
{
    return m_filterValue.IsNull() || GetRowText().IsEqual(m_filterValue, false);
}

void IDMetadataFilter::LogFilter(ILogger* in_log)
{
    TOLVA_DSI_LOG_TRACE(in_log, "IDMetadataFilter", "LogFilter", "Filter string (in UTF-8) is %s",
                        LogText(m_filterValue).c_str());
}

void IDMetadataFilter::Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator)
{
    TOLVA_ASSERT(in_metadataRestrictionGenerator);
    in_metadataRestrictionGenerator->Visit(this);
}

void IDMetadataFilter::GetStringFilterValue(tolva_wstring& out_filterValue) const
{
    out_filterValue = m_filterValue;
}

} // namespace DSI
} // namespace Tolva
