// What a "$group" stage's output shows of the types of the values it read.
#include "DataStore/DataEngine/Passdown/MDOutputTypeChecks.h"

#include <algorithm>

namespace Tolva {
namespace DocODBC {

void MDOutputTypeChecks::Add(const std::string& in_field, const std::vector<int>& in_types)
{
    for (const Field& field : m_fields)
    {
        if (field.m_field == in_field)
        {
            return;
        }
    }
    m_fields.push_back({in_field, in_types});
}

bool MDOutputTypeChecks::Holds(const bson_t& in_group) const
{
    for (const Field& field : m_fields)
    {
        bson_iter_t iterator;
        bson_iter_t found;
        if (!bson_iter_init(&iterator, &in_group) || !bson_iter_find_descendant(&iterator, field.m_field.c_str(), &found))
        {
            continue;
        }
        const int type = static_cast<int>(bson_iter_type(&found));
        if ((BSON_TYPE_NULL != type) && (field.m_types.end() == std::find(field.m_types.begin(), field.m_types.end(), type)))
        {
            return false;
        }
    }
    return true;
}

MDFilter MDOutputTypeChecks::Widen(const MDFilter& in_filter) const
{
    if (in_filter.IsNull() || m_fields.empty())
    {
        return in_filter;
    }
    std::vector<MDFilter> any = {in_filter};
    for (const Field& field : m_fields)
    {
        // An array in an output field is of another type too.
        any.push_back(MDFilter::Fixed(MDValueTypeProbe::OtherTypes(field.m_field, field.m_types, false)));
    }
    return MDFilter::Or(any);
}

} // namespace DocODBC
} // namespace Tolva
