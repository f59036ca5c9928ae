// Reads its operand once and serves repeated reads of the same value from a private copy.
#include "VAZAziruz/ETree/Value/ETCachedValueExpr.h"

#include "DSI/DSITypeUtilities.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <cstring>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETCachedValueExpr::ETCachedValueExpr(SharedPtr<ETValueExpr> in_operand)
    : m_operand(in_operand), m_isCached(false), m_hasMoreData(false), m_lastRetrievedOffset(0)
{
    if (m_operand.IsNull())
    {
        SETHROW_INVALID_ARG("ETree/Value/ETCachedValueExpr");
    }
    m_data.SetMaxSize(RETRIEVE_ALL_DATA);
}

ETNode* ETCachedValueExpr::GetChild(size_t in_index)
{
    if (0 != in_index)
    {
        SETHROW_INVALID_ARG("ETree/Value/ETCachedValueExpr");
    }
    return m_operand.Get();
}

// The copy is dropped before the operand is reset, so a value from before the reset cannot be
// served afterwards.
void ETCachedValueExpr::Reset()
{
    ClearCache();
    m_operand->Reset();
}

// Decides whether the window can answer a request. With a window of 50 bytes starting at offset
// 100 and more data behind it, a read of 20 bytes at 120 finds 30 left and is served; a read of 40
// there refills from 120. The type is not compared, so reads that share a window must ask for the
// same one.
bool ETCachedValueExpr::NeedToRefreshCache(const ETDataRequest& in_request) const
{
    if (!m_isCached || (in_request.GetOffset() < m_lastRetrievedOffset))
    {
        return true;
    }
    const tolva_signed_native cached = static_cast<tolva_signed_native>(m_data.GetSqlData()->GetLength()) -
                                       (in_request.GetOffset() - m_lastRetrievedOffset);
    // NULL has no bytes to measure, so a cached NULL is exempt from this test.
    if (!m_data.GetSqlData()->IsNull() && (cached < 0))
    {
        // Beyond the window: the operand answers for those bytes.
        return true;
    }
    // The window reaches the end of the value, so even a request for more bytes than it holds gets
    // everything there is.
    if (!m_hasMoreData)
    {
        return false;
    }
    if (RETRIEVE_ALL_DATA == in_request.GetMaxSize())
    {
        return true;
    }
    return in_request.GetMaxSize() > cached;
}

bool ETCachedValueExpr::RetrieveData(ETDataRequest& io_request)
{
    if (NeedToRefreshCache(io_request))
    {
        m_data.CreateSqlData(io_request.GetSqlData()->GetMetadata(), true);
        m_data.GetSqlData()->SetNull(false);
        m_data.GetSqlData()->SetLength(0);
        m_data.SetOffset(io_request.GetOffset());
        m_data.SetMaxSize(io_request.GetMaxSize());
        // Stays false while the operand is read: if that read throws, a half-filled copy is not
        // taken for a value on the next call.
        m_isCached = false;
        m_hasMoreData = m_operand->RetrieveData(m_data);
        m_isCached = true;
        m_lastRetrievedOffset = io_request.GetOffset();
    }
    return RetrieveFromCache(io_request);
}

bool ETCachedValueExpr::RetrieveFromCache(ETDataRequest& io_request) const
{
    SqlData* cache = m_data.GetSqlData();
    SqlData* target = io_request.GetSqlData();
    if (cache->IsNull())
    {
        target->SetNull(true);
        return false;
    }
    const tolva_signed_native offsetDifference = io_request.GetOffset() - m_lastRetrievedOffset;
    TOLVA_ASSERT((0 <= offsetDifference) && (offsetDifference <= static_cast<tolva_signed_native>(cache->GetLength())));
    const tolva_signed_native remaining = static_cast<tolva_signed_native>(cache->GetLength()) - offsetDifference;
    // The operand's answer holds for the end of the window. A request that stops earlier has more
    // to come regardless: 20 bytes wanted with 30 remaining gives true even when the operand had
    // finished.
    bool more = m_hasMoreData;
    tolva_signed_native count = remaining;
    if ((RETRIEVE_ALL_DATA != io_request.GetMaxSize()) && (io_request.GetMaxSize() < remaining))
    {
        count = io_request.GetMaxSize();
        more = true;
    }
    target->SetNull(false);
    target->SetLength(static_cast<tolva_uint32>(count));
    TOLVA_ASSERT(target->GetLength() >= static_cast<tolva_uint32>(count));
    if (count > 0)
    {
        memcpy(target->GetBuffer(), static_cast<const tolva_byte*>(cache->GetBuffer()) + offsetDifference,
               static_cast<size_t>(count));
    }
    return more;
}
