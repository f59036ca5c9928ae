// What the connected server runs, learnt once per connection from buildInfo.
#include "DataStore/API/MDServerCapabilities.h"

namespace Tolva {
namespace DocODBC {

MDServerCapabilities MDServerCapabilities::FromBuildInfo(const bson_t& in_reply, int in_major, int in_minor)
{
    bson_iter_t iter;
    const bool ferret = bson_iter_init_find(&iter, &in_reply, "ferretdbVersion");
    // Every MongoDB build names its commit; the in-memory test server and
    // other look-alikes answer with the version alone.
    const bool mongo = !ferret && bson_iter_init_find(&iter, &in_reply, "gitVersion");
    const bool lookAlike = !ferret && !mongo;
    const bool from34 = (in_major > 3) || ((3 == in_major) && (in_minor >= 4));
    const bool from40 = in_major >= 4;

    MDServerCapabilities capabilities;
    capabilities.m_isMongoDB = mongo;
    // FerretDB 1.x groups with "$sum" and "$count" only, evaluates no
    // expression and returns "$project" expressions as text.
    capabilities.m_groupAccumulators = !ferret;
    capabilities.m_severalAccumulators = !ferret;
    capabilities.m_conditionalExpressions = !ferret;
    capabilities.m_projectExpressions = !ferret;
    capabilities.m_toDouble = !ferret && from40;
    capabilities.m_stringTrim = mongo && from40;
    capabilities.m_decimal128 = !ferret && from34;
    // FerretDB refuses "$not" in "$elemMatch" and misses elements matched
    // by a field of theirs.
    capabilities.m_elemMatch = !ferret;
    capabilities.m_everyTypeNumber = mongo;
    capabilities.m_nanInFilter = mongo || lookAlike;
    return capabilities;
}

} // namespace DocODBC
} // namespace Tolva
