// A set of 32-bit numbers: the row's value must be one of them; an empty
// set passes every row, a NULL row fails a set.
#pragma once

#include "DSI/Client/DSIMetadataFilter.h"
#include "DSI/Client/DSIMetadataFilterValue.h"

#include <vector>

namespace Tolva {
namespace DSI {

class IConnection;

class IntegerSetMetadataFilter : public DSIMetadataFilter
{
public:
    IntegerSetMetadataFilter(IConnection& in_parentConnection, DSIOutputMetadataColumnTag in_tag,
                             const std::vector<int>& in_filterValue);

    AutoPtr<DSIMetadataFilter> Clone() const override;
    using DSIMetadataFilter::Filter;
    bool Filter() override;
    SqlData* GetSqlData() override { return m_value.GetSqlData(); }
    void LogFilter(ILogger* in_log) override;
    void Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator) override;
    // The values in decimal joined by ",".
    void GetStringFilterValue(tolva_wstring& out_filterValue) const { out_filterValue = m_stringFilter; }

private:
    const std::vector<int> m_filterValue;
    tolva_wstring m_stringFilter;
    DSIMetadataFilterValue m_value;
    IConnection& m_parentConnection;
};

} // namespace DSI
} // namespace Tolva
