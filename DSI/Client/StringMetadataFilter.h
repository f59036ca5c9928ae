// The base of the filters of character arguments: the row value arrives as
// SQL_WVARCHAR (wide) or SQL_VARCHAR text in that type's encoding.
#pragma once

#include "DSI/Client/DSIMetadataFilter.h"
#include "DSI/Client/DSIMetadataFilterValue.h"
#include "Support/AutoArrayPtr.h"

namespace Tolva {
namespace Support {
class IWStringConverter;
} // namespace Support

namespace DSI {

class IConnection;

class StringMetadataFilter : public DSIMetadataFilter
{
public:
    using DSIMetadataFilter::Filter;

    SqlData* GetSqlData() override { return m_value.GetSqlData(); }

    // The text in the encoding, in a buffer of the converter's upper bound;
    // empty for the null string.
    static AutoArrayPtr<tolva_byte> ConvertToEncoding(const tolva_wstring& in_source, EncodingType in_targetEncoding,
                                                      IWStringConverter& in_converter);

protected:
    StringMetadataFilter(IConnection& in_parentConnection, DSIOutputMetadataColumnTag in_tag, bool in_isWide);

    bool IsWide() const;
    // The row value as text; null for NULL.
    tolva_wstring GetRowText() const;
    // In UTF-8, or "<NULL>".
    static std::string LogText(const tolva_wstring& in_text);
    // The text between the first two occurrences of the quote, as it is;
    // null when there is no such pair or no quote.
    static tolva_wstring TextBetweenQuotes(const tolva_wstring& in_text, const tolva_wstring& in_quote);

    DSIMetadataFilterValue m_value;
    const EncodingType m_sourceEnc;
    IConnection& m_parentConnection;
};

} // namespace DSI
} // namespace Tolva
