// A 16-bit number argument: the row equals it, or for SCOPE the row's scope
// is at least as wide (NULL passes).
#pragma once

#include "DSI/Client/DSIMetadataFilter.h"
#include "DSI/Client/DSIMetadataFilterValue.h"

namespace Tolva {
namespace DSI {

class IConnection;

class SmallIntMetadataFilter : public DSIMetadataFilter
{
public:
    SmallIntMetadataFilter(IConnection& in_parentConnection, DSIOutputMetadataColumnTag in_tag,
                           tolva_int16 in_filterValue);

    AutoPtr<DSIMetadataFilter> Clone() const override;
    using DSIMetadataFilter::Filter;
    bool Filter() override;
    SqlData* GetSqlData() override { return m_value.GetSqlData(); }
    void LogFilter(ILogger* in_log) override;
    void Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator) override;
    virtual tolva_int16 GetInt16FilterValue() const { return m_filterValue; }

private:
    const tolva_int16 m_filterValue;
    DSIMetadataFilterValue m_value;
    IConnection& m_parentConnection;
};

} // namespace DSI
} // namespace Tolva
