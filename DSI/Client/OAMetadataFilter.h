// An ordinary argument: the row's bytes must equal the argument's bytes in
// the row's encoding exactly (case-sensitive, no trimming). A null argument
// passes every row.
#pragma once

#include "DSI/Client/StringMetadataFilter.h"

namespace Tolva {
namespace DSI {

class OAMetadataFilter : public StringMetadataFilter
{
public:
    OAMetadataFilter(IConnection& in_parentConnection, const tolva_wstring& in_filterValue,
                     DSIOutputMetadataColumnTag in_tag, bool in_isWide);

    AutoPtr<DSIMetadataFilter> Clone() const override;
    using StringMetadataFilter::Filter;
    bool Filter() override;
    void LogFilter(ILogger* in_log) override;
    void Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator) override;
    virtual void GetStringFilterValue(tolva_wstring& out_filterValue) const;

private:
    const tolva_wstring m_filterValue;
    AutoArrayPtr<tolva_byte> m_convertedFilterValue;
};

} // namespace DSI
} // namespace Tolva
