// An identifier argument (the metadata-ID attribute is on): the text
// between a pair of identifier quotes as it is, else the argument without its
// trailing blanks; matched without regard to case. A null argument passes
// every row.
#pragma once

#include "DSI/Client/StringMetadataFilter.h"

namespace Tolva {
namespace DSI {

class IDMetadataFilter : public StringMetadataFilter
{
public:
    IDMetadataFilter(IConnection& in_parentConnection, const tolva_wstring& in_filterValue,
                     const tolva_wstring& in_identifierQuoteChar, DSIOutputMetadataColumnTag in_tag, bool in_isWide);

    AutoPtr<DSIMetadataFilter> Clone() const override;
    using StringMetadataFilter::Filter;
    bool Filter() override;
    void LogFilter(ILogger* in_log) override;
    void Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator) override;
    virtual void GetStringFilterValue(tolva_wstring& out_filterValue) const;

    static tolva_wstring ProcessFilter(const tolva_wstring& in_filterValue, const tolva_wstring& in_quote);

private:
    // Already processed.
    IDMetadataFilter(IConnection& in_parentConnection, DSIOutputMetadataColumnTag in_tag, bool in_isWide,
                     const tolva_wstring& in_processedValue);

    tolva_wstring m_filterValue;
};

} // namespace DSI
} // namespace Tolva
