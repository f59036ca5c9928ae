// One conjunct of a filter offered to a subtree.
#pragma once

#include "VAZAziruz/Materializer/IPushDownFilter.h"

namespace Tolva {
namespace VAZAziruz {

class ETPushDownFilter : public IPushDownFilter
{
public:
    // The conjunct is borrowed; null throws SEInvalidArgumentException.
    explicit ETPushDownFilter(AEBooleanExpr* in_filter);

    AEBooleanExpr* GetFilter() override { return m_filter; }
    void SetIsPushedDown() override { m_isPushedDown = true; }
    bool WasPushedDown() const override { return m_isPushedDown; }

private:
    AEBooleanExpr* m_filter;
    bool m_isPushedDown;
};

} // namespace VAZAziruz
} // namespace Tolva
