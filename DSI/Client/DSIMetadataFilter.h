// One catalog-function argument bound to the output column it restricts.
// The filtered result reads the current row's value into the filter's value
// holder and asks Filter(); the restriction generator visits it to learn what
// the metadata source may restrict by itself.
#pragma once

#include "DSI/Client/DSIOutputMetadataColumnTag.h"
#include "DSI/DSITypes.h"
#include "Support/AutoPtr.h"

namespace Tolva {
namespace Support {
class ILogger;
class SqlData;
} // namespace Support

namespace DSI {

class DSIMetadataRestrictionGenerator;

// Pattern metacharacters and the pieces of table-type lists.
extern const tolva_wstring g_underscore;
extern const tolva_wstring g_percent;
extern const tolva_wstring g_allTableTypes;
extern const tolva_wstring g_comma;
extern const tolva_wstring g_commaWithSpace;
extern const tolva_wstring g_singleQuote;

class DSIMetadataFilter
{
public:
    explicit DSIMetadataFilter(DSIOutputMetadataColumnTag in_tag) : m_tag(in_tag) {}
    virtual ~DSIMetadataFilter() {}

    DSIOutputMetadataColumnTag GetTag() const { return m_tag; }
    // A value given as text, written into the value holder, then Filter().
    // Only for filters of character values; others throw InvalidOperationException.
    bool Filter(const tolva_wstring& in_string);

    // A new equal filter; InvalidOperationException for a class without one.
    virtual AutoPtr<DSIMetadataFilter> Clone() const;
    // Whether the value now in the holder passes.
    virtual bool Filter() = 0;
    virtual SqlData* GetSqlData() = 0;
    // At trace level; a failure while logging is logged and dropped.
    virtual void LogFilter(ILogger* in_log) = 0;
    // Calls the generator's Visit for this filter's class.
    virtual void Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator) = 0;

protected:
    const DSIOutputMetadataColumnTag m_tag;

private:
    DSIMetadataFilter(const DSIMetadataFilter&) = delete;
    DSIMetadataFilter& operator=(const DSIMetadataFilter&) = delete;
};

} // namespace DSI
} // namespace Tolva
