// A pattern-value argument: the row matches it as SQL LIKE with the escape,
// under the default collation. A null argument passes every row.
#pragma once

#include "DSI/Client/ILikeMatcher.h"
#include "DSI/Client/StringMetadataFilter.h"

namespace Tolva {
namespace DSI {

class PVMetadataFilter : public StringMetadataFilter
{
public:
    // A bad escape throws the LIKE compilation's error.
    PVMetadataFilter(IConnection& in_parentConnection, const tolva_wstring& in_filterValue,
                     const tolva_wstring& in_escapeChar, DSIOutputMetadataColumnTag in_tag, bool in_isWide);

    AutoPtr<DSIMetadataFilter> Clone() const override;
    using StringMetadataFilter::Filter;
    bool Filter() override;
    void LogFilter(ILogger* in_log) override;
    void Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator) override;
    virtual void GetStringFilterValue(tolva_wstring& out_filterValue) const;
    // Holds "%", "_" or the escape.
    virtual bool HasSearchPattern() const;

    static bool HasSearchPattern(const tolva_wstring& in_filterValue, const tolva_wstring& in_escapeChar);

private:
    const tolva_wstring m_filterValue;
    const tolva_wstring m_escapeChar;
    // Null exactly when the value is.
    AutoPtr<ILikeMatcher> m_likeMatcher;
};

} // namespace DSI
} // namespace Tolva
