// Reads its operand once and serves repeated reads of the same value from a
// private copy of one window of it (the window starts at the offset of the
// read that filled it). The owner clears the cache whenever the row changes.
// Visitors and the casts see the wrapped operand.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETCachedValueExpr : public ETValueExpr
{
public:
    explicit ETCachedValueExpr(Support::SharedPtr<ETValueExpr> in_operand);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override { m_operand->AcceptVisitor(in_visitor); }
    ETNodeType GetNodeType() const override { return ET_NODE_CACHED_VALUE; }
    size_t GetChildCount() const override { return 1; }
    // Index 0 is the operand; others throw SEInvalidArgumentException.
    ETNode* GetChild(size_t in_index) override;
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETCachedValueExpr"); }

    void Open() override { m_operand->Open(); }
    void Close() override { m_operand->Close(); }
    bool IsOpen() override { return m_operand->IsOpen(); }
    // Drops the cache, then resets the operand.
    void Reset() override;
    bool RetrieveData(ETDataRequest& io_request) override;
    ETParameter* GetAsParameter() override { return m_operand->GetAsParameter(); }
    const ETParameter* GetAsParameter() const override
    {
        return static_cast<const ETValueExpr*>(m_operand.Get())->GetAsParameter();
    }
    ETColumnRef* GetAsColumnRef() override { return m_operand->GetAsColumnRef(); }
    const ETColumnRef* GetAsColumnRef() const override
    {
        return static_cast<const ETValueExpr*>(m_operand.Get())->GetAsColumnRef();
    }

    // The next read goes to the operand again.
    void ClearCache() { m_isCached = false; }

private:
    bool NeedToRefreshCache(const ETDataRequest& in_request) const;
    bool RetrieveFromCache(ETDataRequest& io_request) const;

    Support::SharedPtr<ETValueExpr> m_operand;
    ETDataRequest m_data;
    bool m_isCached;
    bool m_hasMoreData;
    tolva_signed_native m_lastRetrievedOffset;
};

} // namespace VAZAziruz
} // namespace Tolva
