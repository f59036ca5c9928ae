// Copies of input rows in a few slots, one value holder per cached column:
// a long value is read on past its first piece and held whole, so that rows
// compare by whole values, not their first bytes. The slots are charged to
// the memory budget while the cache lives.
#pragma once

#include "DSI/IMemoryContext.h"
#include "VAZAziruz/ETree/ETDataRequest.h"

#include <vector>

namespace Tolva {
namespace DSI {
class IColumns;
} // namespace DSI
namespace Support {
class SqlData;
} // namespace Support

namespace VAZAziruz {

class DSIExtDataEngineContext;
class ETRelationalExpr;

class ETWholeRowCache
{
public:
    // One holder per column of in_columns (borrowed for the construction)
    // in each of in_slots slots; "DSIMemAllocErr" when the budget refuses.
    ETWholeRowCache(DSI::IColumns& in_columns, size_t in_slots, DSIExtDataEngineContext& in_context);
    ~ETWholeRowCache();

    ETWholeRowCache(const ETWholeRowCache&) = delete;
    ETWholeRowCache& operator=(const ETWholeRowCache&) = delete;

    // The input's current row into the slot: cached column i is the input's
    // column in_inputColumns[i].
    void Fetch(ETRelationalExpr& in_input, const std::vector<tolva_uint16>& in_inputColumns, size_t in_slot);
    // The slot's holders, one per cached column, for reading and comparing.
    std::vector<Support::SqlData*>& GetValues(size_t in_slot) { return m_slots.at(in_slot).m_values; }

private:
    struct Slot
    {
        std::vector<ETDataRequest> m_requests;
        std::vector<Support::SqlData*> m_values;
    };

    std::vector<Slot> m_slots;
    // The piece holder for long values read past a first piece.
    std::vector<ETDataRequest> m_pieceRequests;
    DSI::MemoryToken m_memoryToken;
};

} // namespace VAZAziruz
} // namespace Tolva
