// The memory a join holds outside the swap manager's blocks: every buffer is
// charged to the memory manager under the join's own token before it is
// allocated (to the budget of the join's memory context when it names one),
// and, when a cap is set, kept under that cap.
#pragma once

#include "DSI/IMemoryContext.h"

#include <functional>

namespace Tolva {
namespace DSI {
class IMemoryContext;
} // namespace DSI
namespace VAZAziruz {

class JoinMemoryAccount
{
public:
    static constexpr tolva_uint64 MIN_CAP = 16 * 1024;

    // in_cap 0: only the memory manager limits; a cap below the least a join
    // works with is raised to it.
    JoinMemoryAccount(const DSI::IMemoryContext& in_context, tolva_uint64 in_cap);
    ~JoinMemoryAccount();
    JoinMemoryAccount(const JoinMemoryAccount&) = delete;
    JoinMemoryAccount& operator=(const JoinMemoryAccount&) = delete;

    // False, charging nothing, when the cap or the memory manager refuses.
    bool TryCharge(tolva_uint64 in_bytes);
    // Charges even past the cap; while the memory manager refuses, the
    // reliever is asked to free memory, and when it frees none the refusal
    // is the engine's memory error.
    void Charge(tolva_uint64 in_bytes);
    // What frees memory for Charge (spilling a partition, say): true when
    // it freed some. None at first.
    void SetReliever(std::function<bool()> in_reliever) { m_reliever = std::move(in_reliever); }
    void Release(tolva_uint64 in_bytes);
    // The bytes TryCharge could give now.
    tolva_uint64 GetAvailable() const;
    // The bytes the memory manager (or the budget) could give now, the cap
    // not counted.
    tolva_uint64 GetManagerAvailable() const;
    // Whether Charge could give in_bytes now (the cap not counted).
    bool CanCharge(tolva_uint64 in_bytes);
    tolva_uint64 GetCharged() const { return m_charged; }
    tolva_uint64 GetCap() const { return m_cap; }

private:
    DSI::IMemoryContext& m_context;
    DSI::MemoryToken m_token;
    tolva_uint64 m_cap;
    tolva_uint64 m_charged;
    std::function<bool()> m_reliever;
};

} // namespace VAZAziruz
} // namespace Tolva
