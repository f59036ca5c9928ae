// The long-data cache of a join: each long value of a row the join keeps is
// copied once, chunk by chunk, from the relation standing on that row into
// the cache's file, and the row keeps the cache's 16-byte reference (the
// value's length and its offset) in its place; pieces of the value are read
// back from the file.
#pragma once

#include "DSI/TemporaryTable/LongDataCache.h"

namespace Tolva {
namespace VAZAziruz {

class ETDataRequest;
class ETRelationalExpr;

class JoinLongDataCache : public DSI::LongDataCache
{
public:
    JoinLongDataCache() : m_source(nullptr) {}

    // The relation whose current row the next values are copied from (borrowed).
    void SetSourceRelationalExpr(ETRelationalExpr& in_source) { m_source = &in_source; }
    // The piece of the referenced value the request asks for; true while
    // more remains.
    bool RetrieveData(Support::SqlData* in_reference, ETDataRequest& io_request);

protected:
    // Without a source: SEInvalidArgumentException.
    bool RetrieveSourceDataToCache(tolva_uint16 in_column, Support::SqlData* io_data, tolva_signed_native in_offset,
                                   tolva_signed_native in_maxSize) override;

private:
    ETRelationalExpr* m_source;
};

} // namespace VAZAziruz
} // namespace Tolva
