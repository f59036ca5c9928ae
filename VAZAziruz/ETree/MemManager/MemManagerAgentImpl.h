// The agent of one memory consumer: it asks, and gives back to, the scope
// that made it. Owned by that scope.
#pragma once

#include "VAZAziruz/ETree/MemManager/IMemManagerAgent.h"

namespace Tolva {
namespace VAZAziruz {

class MemScopeManager;

class MemManagerAgentImpl : public IMemManagerAgent
{
public:
    explicit MemManagerAgentImpl(MemScopeManager& in_manager) : m_manager(in_manager) {}

    void RecycleMemory(size_t in_memory) override;
    size_t Require(size_t in_memory) override;
    size_t Reclaim(size_t in_memory) override;
    size_t GetReclaimable() const override;

private:
    MemScopeManager& m_manager;
};

} // namespace VAZAziruz
} // namespace Tolva
