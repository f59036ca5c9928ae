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
    // reliever is asked to free memory, and when it frees none the charge
    // takes the manager's headroom above its threshold; only a refusal
    // there is the engine's memory error.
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
    // The join's context without its budget: what a buffer the join must
    // have takes from the process's memory once the budget is spent.
    class UnbudgetedContext : public DSI::IMemoryContext
    {
    public:
        explicit UnbudgetedContext(const DSI::IMemoryContext& in_context) : m_context(in_context) {}
        ~UnbudgetedContext() override {}
        const DSI::CancelFlag& IsCanceled() const override { return m_context.IsCanceled(); }
        DSI::MemoryToken GetQuerySpecificID() const override { return m_context.GetQuerySpecificID(); }
        tolva_uint32 GetQueryTimeOut() const override { return m_context.GetQueryTimeOut(); }

    private:
        const DSI::IMemoryContext& m_context;
    };

    // The fall-backs of Charge once the reliever frees nothing: false when
    // the process's memory is spent up to the limit.
    bool ChargeBeyondBudget(tolva_uint64 in_bytes);

    DSI::IMemoryContext& m_context;
    UnbudgetedContext m_unbudgeted;
    DSI::MemoryToken m_token;
    // Charged beyond the context's budget (part of m_charged).
    DSI::MemoryToken m_overflowToken;
    tolva_uint64 m_overflow;
    tolva_uint64 m_cap;
    tolva_uint64 m_charged;
    std::function<bool()> m_reliever;
};

} // namespace VAZAziruz
} // namespace Tolva
