// An ordinary argument: the row's bytes must equal the argument's bytes in the row's encoding exactly.
#include "DSI/Client/OAMetadataFilter.h"

#include "DSI/Client/DSIClientLog.h"
#include "DSI/Client/DSIMetadataRestrictionGenerator.h"
#include "Support/TolvaAbort.h"
#include "Support/PlatformAbstraction/ICU/WideStringConverter.h"

#include <cstring>

namespace Tolva {
namespace DSI {

// Compares the row's raw bytes with an argument converted once, at construction, to the encoding
// the base class holds in m_sourceEnc. The original text is kept as well for the null test,
// logging and cloning.
OAMetadataFilter::OAMetadataFilter(IConnection& in_parentConnection, const tolva_wstring& in_filterValue,
                                   DSIOutputMetadataColumnTag in_tag, bool in_isWide)
    : StringMetadataFilter(in_parentConnection, in_tag, in_isWide), m_filterValue(in_filterValue),
      m_convertedFilterValue(
          ConvertToEncoding(in_filterValue, m_sourceEnc, WideStringConverter::GetProcessConverter()))
{
}

AutoPtr<DSIMetadataFilter> OAMetadataFilter::Clone() const
{
    return AutoPtr<DSIMetadataFilter>(new OAMetadataFilter(m_parentConnection, m_filterValue, m_tag, IsWide()));
}

bool OAMetadataFilter::Filter()
{
    // Tests the original text, not the converted bytes; a null argument passes every row.
    if (m_filterValue.IsNull())
    {
        return true;
    }
    const tolva_uint32 length = m_value.GetLength();
    // Trailing blanks count, so ab does not match a row holding ab and a blank. Equal lengths also
    // keep memcmp inside both buffers.
    if (length != m_convertedFilterValue.GetLength())
    {
        return false;
    }
    // Two empty values match without calling memcmp, which must not be given a null pointer even
    // for zero bytes.
    return (0 == length) || (0 == memcmp(m_value.GetBytes(), m_convertedFilterValue.Get(), length));
}

void OAMetadataFilter::LogFilter(ILogger* in_log)
{
    TOLVA_DSI_LOG_TRACE(in_log, "OAMetadataFilter", "LogFilter", "Filter string (in UTF-8) is %s",
                        LogText(m_filterValue).c_str());
}

void OAMetadataFilter::Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator)
{
    TOLVA_ASSERT(in_metadataRestrictionGenerator);
    in_metadataRestrictionGenerator->Visit(this);
}

void OAMetadataFilter::GetStringFilterValue(tolva_wstring& out_filterValue) const
{
    out_filterValue = m_filterValue;
}

} // namespace DSI
} // namespace Tolva
