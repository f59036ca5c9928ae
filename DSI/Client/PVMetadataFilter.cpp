// A pattern-value argument: the row matches it as SQL LIKE with the escape, under the default collation.
#include "DSI/Client/PVMetadataFilter.h"

#include "DSI/Client/DSIClientLog.h"
#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIMetadataRestrictionGenerator.h"
#include "Support/PlatformAbstraction/ICU/WideStringConverter.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

// Compiles the pattern once in the constructor and then matches the value held in m_value against
// it on each Filter call. Pattern and escape are converted to m_sourceEnc, the encoding of the row
// values, so Filter can hand over raw bytes without converting each row. A null argument builds no
// matcher, and that missing matcher is what later lets every row pass.
PVMetadataFilter::PVMetadataFilter(IConnection& in_parentConnection, const tolva_wstring& in_filterValue,
                                   const tolva_wstring& in_escapeChar, DSIOutputMetadataColumnTag in_tag,
                                   bool in_isWide)
    : StringMetadataFilter(in_parentConnection, in_tag, in_isWide), m_filterValue(in_filterValue),
      m_escapeChar(in_escapeChar)
{
    if (m_filterValue.IsNull())
    {
        // An empty pattern does not leave here: it is compiled like any other, so it restricts the
        // rows where a null one does not.
        return;
    }
    IWStringConverter& converter = WideStringConverter::GetProcessConverter();
    const AutoArrayPtr<tolva_byte> pattern = ConvertToEncoding(m_filterValue, m_sourceEnc, converter);
    const AutoArrayPtr<tolva_byte> escape = ConvertToEncoding(m_escapeChar, m_sourceEnc, converter);
    const SharedPtr<ICollation> collation = DSIColumnMetadata::GetDefaultCollation();
    m_likeMatcher = collation->CreateLikeMatcher(pattern.Get(), static_cast<tolva_uint32>(pattern.GetLength()),
                                                 escape.Get(), static_cast<tolva_uint32>(escape.GetLength()),
                                                 m_sourceEnc);
}

AutoPtr<DSIMetadataFilter> PVMetadataFilter::Clone() const
{
    // The copy compiles the pattern again, since this filter is the sole owner of its matcher, and
    // it starts with a row value of its own.
    return AutoPtr<DSIMetadataFilter>(
        new PVMetadataFilter(m_parentConnection, m_filterValue, m_escapeChar, m_tag, IsWide()));
}

bool PVMetadataFilter::Filter()
{
    if (m_likeMatcher.IsNull())
    {
        return true;
    }
    // NULL reads as the empty value.
    return m_likeMatcher->Match(m_value.GetBytes(), m_value.GetLength());
}

void PVMetadataFilter::LogFilter(ILogger* in_log)
{
    TOLVA_DSI_LOG_TRACE(in_log, "PVMetadataFilter", "LogFilter", "Filter string (in UTF-8) is %s",
                        LogText(m_filterValue).c_str());
}

void PVMetadataFilter::Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator)
{
    TOLVA_ASSERT(in_metadataRestrictionGenerator);
    in_metadataRestrictionGenerator->Visit(this);
}

void PVMetadataFilter::GetStringFilterValue(tolva_wstring& out_filterValue) const
{
    out_filterValue = m_filterValue;
}

bool PVMetadataFilter::HasSearchPattern() const
{
    // The static overload does the test, so the question can also be asked of a plain pair of
    // strings without building a filter.
    return HasSearchPattern(m_filterValue, m_escapeChar);
}

bool PVMetadataFilter::HasSearchPattern(const tolva_wstring& in_filterValue, const tolva_wstring& in_escapeChar)
{
    if (in_filterValue.IsNull())
    {
        return false;
    }
    // This looks for the characters alone and does not interpret the escape. With the escape "!",
    // the value "MY!_T" gives true although its underscore is escaped, while "MYTABLE" gives
    // false. The emptiness test keeps an absent escape from being searched for.
    return (-1 != in_filterValue.Find(g_underscore)) || (-1 != in_filterValue.Find(g_percent)) ||
           (!in_escapeChar.IsEmpty() && (-1 != in_filterValue.Find(in_escapeChar)));
}

} // namespace DSI
} // namespace Tolva
