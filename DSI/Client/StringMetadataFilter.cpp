// The base of the filters of character arguments.
#include "DSI/Client/StringMetadataFilter.h"

#include "Support/PlatformAbstraction/ICU/IWStringConverter.h"

#include <algorithm>
#include <sqlext.h>

namespace Tolva {
namespace DSI {

// Holds the row value of a text filter and supplies the conversions that derived filters need. The
// wide flag picks the SQL type of m_value, and m_sourceEnc is then read from that type, so m_value
// must stay declared before m_sourceEnc. Row bytes go through GetRowText to become a string, while
// ConvertToEncoding takes an argument the other way, into bytes.
StringMetadataFilter::StringMetadataFilter(IConnection& in_parentConnection, DSIOutputMetadataColumnTag in_tag,
                                           bool in_isWide)
    : DSIMetadataFilter(in_tag), m_value(in_parentConnection, in_isWide ? SQL_WVARCHAR : SQL_VARCHAR),
      m_sourceEnc(m_value.GetTypeMetadata().GetEncoding()), m_parentConnection(in_parentConnection)
{
}

bool StringMetadataFilter::IsWide() const
{
    // The width is read back from the type of m_value, so no separate flag can disagree with it;
    // the Clone methods pass it to the new filter.
    return SQL_WVARCHAR == m_value.GetTypeMetadata().GetSqlType();
}

tolva_wstring StringMetadataFilter::GetRowText() const
{
    const tolva_byte* bytes = m_value.GetBytes();
    if (nullptr == bytes)
    {
        return tolva_wstring();
    }
    return tolva_wstring(bytes, static_cast<tolva_int32>(m_value.GetLength()), m_sourceEnc);
}

std::string StringMetadataFilter::LogText(const tolva_wstring& in_text)
{
    return in_text.IsNull() ? std::string("<NULL>") : in_text.GetAsAnsiString(ENC_UTF8);
}

tolva_wstring StringMetadataFilter::TextBetweenQuotes(const tolva_wstring& in_text, const tolva_wstring& in_quote)
{
    // An empty quote is refused before the search, as it could not mark off any text.
    if (in_quote.IsEmpty() || in_text.IsNull())
    {
        return tolva_wstring();
    }
    const tolva_int32 open = in_text.Find(in_quote);
    // The second search starts after the whole first quote, so a quote of several characters is
    // not found twice at one place.
    const tolva_int32 close = (-1 == open) ? -1 : in_text.Find(in_quote, open + in_quote.GetLength());
    if (-1 == close)
    {
        return tolva_wstring();
    }
    const tolva_int32 start = open + in_quote.GetLength();
    // For 'TABLE' in single quotes, open is 0, close is 6 and start is 1, so five characters from
    // position 1 give TABLE. Text outside the pair is dropped.
    return in_text.Substr(start, close - start);
}

AutoArrayPtr<tolva_byte> StringMetadataFilter::ConvertToEncoding(const tolva_wstring& in_source,
                                                                 EncodingType in_targetEncoding,
                                                                 IWStringConverter& in_converter)
{
    if (in_source.IsNull())
    {
        return AutoArrayPtr<tolva_byte>();
    }
    // The bound is taken for this text and this encoding, so one allocation is enough and no
    // second pass is needed.
    const tolva_int32 bound = in_converter.GetUpperBoundLengthAsEncoding(in_source, in_targetEncoding);
    // One byte at least, so that the empty text is not the null one.
    AutoArrayPtr<tolva_byte> converted(static_cast<tolva_size_t>(std::max(bound, 1)));
    bool truncated = false;
    const tolva_int32 written =
        in_converter.ConvertFromWString(in_source, converted.Get(), bound, in_targetEncoding, truncated);
    // Detach and Attach put the same buffer back with a new length, so GetLength tells the bytes
    // written and not the size allocated. The length is held to the bound at most.
    converted.Attach(converted.Detach(), static_cast<tolva_size_t>(std::min(written, bound)));
    return converted;
}

} // namespace DSI
} // namespace Tolva
