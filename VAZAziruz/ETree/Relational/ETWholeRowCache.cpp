// Cached input rows with long values held whole.
#include "VAZAziruz/ETree/Relational/ETWholeRowCache.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/DSITypeUtilities.h"
#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "DSI/MemoryManager.h"
#include "DSI/TemporaryTable/RowProperties.h"
#include "DSI/TemporaryTable/TemporaryTable.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"

#include <algorithm>
#include <cstring>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Holds copies of input rows in a fixed number of slots, each long value joined from as many
// pieces as the input gives. The constructor builds the holders and charges their memory to one
// token, which the destructor releases. Fetch fills a slot from the input's current row, and
// GetValues hands out those same holders, so a later Fetch into the slot changes what an earlier
// caller sees. The slots share one piece request per column.
ETWholeRowCache::ETWholeRowCache(IColumns& in_columns, size_t in_slots, DSIExtDataEngineContext& in_context)
    : m_slots(in_slots), m_memoryToken(MemoryManager::GetInstance()->GetUniqueMemoryToken())
{
    try
    {
        const tolva_uint16 count = in_columns.GetColumnCount();
        tolva_uint64 rowWidth = 0;
        for (Slot& slot : m_slots)
        {
            slot.m_requests.resize(count);
            slot.m_values.resize(count);
        }
        m_pieceRequests.resize(count);
        for (tolva_uint16 i = 0; i < count; ++i)
        {
            IColumn* column = in_columns.GetColumn(i);
            const tolva_uint32 width = RowProperties::GetMaxColumnWidth(column, TemporaryTable::GetMaxCachedLOBSize());
            // The sum is the charge for one slot: columns of widths 4 and 200 make 204 bytes, and
            // three slots then take three blocks of 204.
            rowWidth += width;
            for (Slot& slot : m_slots)
            {
                slot.m_requests[i].CreateSqlData(column->GetMetadata(), true);
                slot.m_requests[i].SetOffset(0);
                slot.m_requests[i].SetMaxSize(static_cast<tolva_signed_native>(width));
                // Borrowed from the request beside it, so both vectors must keep the same order
                // and lifetime.
                slot.m_values[i] = slot.m_requests[i].GetSqlData();
            }
            m_pieceRequests[i].CreateSqlData(column->GetMetadata(), true);
            m_pieceRequests[i].SetMaxSize(RETRIEVE_ALL_DATA);
        }
        // Columns of no width still take a byte each row.
        rowWidth = std::max<tolva_uint64>(rowWidth, 1);
        MemoryManager* manager = MemoryManager::GetInstance();
        const tolva_uint32 blocks = static_cast<tolva_uint32>(in_slots);
        manager->ReserveBlocks(in_context, m_memoryToken, blocks, rowWidth);
        if (0 == manager->AllocateBlocks(in_context, m_memoryToken, blocks, rowWidth, true))
        {
            DSIClientErrors::ThrowMemAllocError();
        }
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor threw, so the token is given
        // back here.
        MemoryManager::GetInstance()->ReleaseMemoryToken(m_memoryToken);
        throw;
    }
}

ETWholeRowCache::~ETWholeRowCache()
{
    MemoryManager::GetInstance()->ReleaseMemoryToken(m_memoryToken);
}

void ETWholeRowCache::Fetch(ETRelationalExpr& in_input, const std::vector<tolva_uint16>& in_inputColumns,
                            size_t in_slot)
{
    Slot& slot = m_slots.at(in_slot);
    for (tolva_uint16 i = 0; i < slot.m_requests.size(); ++i)
    {
        ETDataRequest& request = slot.m_requests[i];
        SqlData* value = request.GetSqlData();
        value->SetNull(false);
        request.SetOffset(0);
        // False means the value came whole in the first read; a NULL has nothing to append either.
        if (!in_input.RetrieveData(in_inputColumns.at(i), request) || value->IsNull())
        {
            continue;
        }
        // More of a long value remains: the rest joins the cache.
        ETDataRequest& piece = m_pieceRequests[i];
        bool more = true;
        while (more)
        {
            const tolva_uint32 held = value->GetLength();
            piece.GetSqlData()->SetNull(false);
            // Reading resumes where the held bytes end: with 1000 held, the piece starts at offset
            // 1000, and 500 more bytes bring the length to 1500.
            piece.SetOffset(static_cast<tolva_signed_native>(held));
            more = in_input.RetrieveData(in_inputColumns[i], piece);
            const tolva_uint32 added = piece.GetSqlData()->IsNull() ? 0 : piece.GetSqlData()->GetLength();
            // An empty or NULL piece ends the loop even when more is reported, since the offset
            // would not advance and the same read would repeat.
            if (0 == added)
            {
                break;
            }
            // The buffer is asked for only after the length has grown, because growing may move
            // it.
            value->SetLength(held + added);
            std::memcpy(static_cast<tolva_byte*>(value->GetBuffer()) + held, piece.GetSqlData()->GetBuffer(), added);
        }
    }
}
