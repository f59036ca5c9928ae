// A table-type list such as "'TABLE', 'VIEW'": the row passes when it equals
// one of the types without regard to case. A null list or "%" passes every
// row; an empty or blank one passes none.
#pragma once

#include "DSI/Client/StringMetadataFilter.h"

#include <vector>

namespace Tolva {
namespace DSI {

class VLMetadataFilter : public StringMetadataFilter
{
public:
    // A list with an empty piece at its end (two trailing commas) throws
    // "InvalidFilterVal".
    VLMetadataFilter(IConnection& in_parentConnection, const tolva_wstring& in_filterValue,
                     const tolva_wstring& in_identifierQuoteChar, DSIOutputMetadataColumnTag in_tag, bool in_isWide);
    // An already parsed list.
    VLMetadataFilter(IConnection& in_parentConnection, const tolva_wstring& in_filterValue,
                     const std::vector<tolva_wstring>& in_filterValues, bool in_filterIsEmpty,
                     DSIOutputMetadataColumnTag in_tag, bool in_isWide);

    AutoPtr<DSIMetadataFilter> Clone() const override;
    using StringMetadataFilter::Filter;
    bool Filter() override;
    void LogFilter(ILogger* in_log) override;
    void Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator) override;
    // The whole argument, unparsed.
    virtual void GetStringFilterValue(tolva_wstring& out_filterValue) const;

    const std::vector<tolva_wstring>& GetFilterValues() const { return m_filterValues; }

    // True (all types, no list) for a null value or "%"; otherwise the
    // pieces between commas, the value's ends trimmed of blanks and one
    // trailing comma dropped.
    static bool TrimBlanksAndParseCommaSeparatedStringForTableType(tolva_wstring in_value,
                                                                   std::vector<tolva_wstring>& out_values);
    // Each piece without its quotes (the identifier quote, else "'") and blanks.
    static std::vector<tolva_wstring> ParseFilter(const tolva_wstring& in_filterValue, const tolva_wstring& in_quote,
                                                  bool& out_filterIsEmpty);

private:
    const tolva_wstring m_filterValue;
    const std::vector<tolva_wstring> m_filterValues;
    bool m_filterIsEmpty;
};

} // namespace DSI
} // namespace Tolva
