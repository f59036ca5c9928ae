// The join's long-data cache.
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinLongDataCache.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

bool JoinLongDataCache::RetrieveData(SqlData* in_reference, ETDataRequest& io_request)
{
    // The request is taken apart into its target, offset and size limit, and the base's result is
    // returned unchanged.
    return LongDataCache::RetrieveData(in_reference, io_request.GetSqlData(), io_request.GetOffset(),
                                       io_request.GetMaxSize());
}

bool JoinLongDataCache::RetrieveSourceDataToCache(tolva_uint16 in_column, SqlData* io_data,
                                                  tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    // A source must be set before a read gets here; without one the call throws instead of
    // following a null pointer.
    if (nullptr == m_source)
    {
        SETHROW_INVALID_ARG("ETree/Relational/JoinAlgorithms/JoinLongDataCache");
    }
    // The new request wraps the caller's own data object, offset and limit.
    ETDataRequest request(io_data, in_offset, in_maxSize);
    return m_source->RetrieveData(in_column, request);
}
