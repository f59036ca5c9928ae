// The two forms of the aggregates whose state is a fixed record, made from
// one policy P:
//   P::State               the record of one group (plain, byte-copyable;
//                          value-initialised is the group without rows);
//   P::Operand, P::Result  the operand's and the result's value types;
//   P::Add(state, value, params), P::Merge(left, right, params) -> state,
//   P::Finish(state, params, result) -> true for a NULL result;
//   P::HashName(params), P::DistinctName(params), the log names.
// ETStateHashAggrFnT is the per-group-state form (both aggregation operators
// drive it, the stream one through ETHashAggrFnWrapper); ETDistinctAggrFnT
// folds a group's distinct values through the same Add and Finish, so the
// two forms compute alike.
#pragma once

#include "DSI/CancelFlag.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/ETree/Value/ETDistinctAggregateFn.h"
#include "VAZAziruz/ETree/Value/ETHashAggregateFn.h"

#include <new>
#include <type_traits>

namespace Tolva {
namespace VAZAziruz {

// What an aggregate's arithmetic depends on besides its values.
struct ETAggrParams
{
    // The operand's fractional-seconds precision (intervals with seconds).
    tolva_int16 m_fractionPrecision = 0;
    // The result type's scale (exact averages and variances) and leading
    // precision (interval sums).
    tolva_int16 m_resultScale = 0;
    tolva_unsigned_native m_resultLeadingPrecision = 9;
    // VAR_POP and STDDEV_POP divide by the count, VAR and STDDEV by one less.
    bool m_isPopulation = false;
};

// The parameters from the operand's type; those of the result come with it.
inline ETAggrParams ETOperandParams(const Support::SqlTypeMetadata& in_operand, bool in_isPopulation)
{
    ETAggrParams params;
    params.m_fractionPrecision = in_operand.IsIntervalType() ? in_operand.GetPrecision() : 0;
    params.m_isPopulation = in_isPopulation;
    return params;
}

inline ETAggrParams ETResultParams(ETAggrParams in_params, const Support::SqlTypeMetadata& in_result)
{
    in_params.m_resultScale = in_result.GetScale();
    in_params.m_resultLeadingPrecision = in_result.GetLengthOrIntervalPrecision();
    return in_params;
}

template <class P>
class ETStateHashAggrFnT : public ETHashAggregateFn
{
public:
    typedef typename P::State State;
    typedef typename P::Operand Operand;
    typedef typename P::Result Result;

    // The operand's type stays the caller's and must outlive the aggregate.
    ETStateHashAggrFnT(Support::SqlTypeMetadata& in_metadata, SEAggrFunctionID in_aggregationType,
                       SESetQuantifier in_quantifierType, bool in_isPopulation = false)
        : ETHashAggregateFn(&in_metadata, in_aggregationType, in_quantifierType, false),
          m_params(ETOperandParams(in_metadata, in_isPopulation))
    {
        static_assert(std::is_trivially_destructible<State>::value, "states are plain records");
        // The hash aggregation's map places states at multiples of 8.
        static_assert(alignof(State) <= 8, "a state is at most 8-aligned");
    }

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring(P::HashName(m_params)); }
    size_t GetStateSize() const override { return sizeof(State); }
    size_t GetStateAlignment() const override { return alignof(State); }
    AggrFnStateManager* CreateStateManager() override { return new Manager(GetOperandMetadata(), m_params); }
    AggrFnStateUpdater* CreateStateUpdater(Support::SharedPtr<ETValueExpr> in_operand) override
    {
        return new Updater(in_operand, GetOperandMetadata(), m_params);
    }

    bool IsPopulation() const { return m_params.m_isPopulation; }

private:
    class Manager : public AggrFnStateManager
    {
    public:
        Manager(Support::SqlTypeMetadata* in_metadata, const ETAggrParams& in_params)
            : AggrFnStateManager(in_metadata), m_params(in_params)
        {
        }

        void ConstructState(void* out_state) override { new (out_state) State(); }
        void DestroyState(ETAllocator&, void*) override {}
        void ResetState(ETAllocator&, void* io_state) override { *static_cast<State*>(io_state) = State(); }

        // Both inputs are read before the output, which may be the left one.
        void MergeState(ETAllocator&, void* in_left, ETAllocator&, void* in_right, ETAllocator&, void* io_out) override
        {
            const State merged =
                P::Merge(*static_cast<const State*>(in_left), *static_cast<const State*>(in_right), m_params);
            *static_cast<State*>(io_out) = merged;
        }

        bool RetrieveDataFromState(ETAllocator&, ETDataRequest& io_request, void* in_state) override
        {
            Support::SqlData* data = io_request.GetSqlData();
            Result result;
            if (P::Finish(*static_cast<const State*>(in_state), ETResultParams(m_params, *data->GetMetadata()), result))
            {
                data->SetNull(true);
                return false;
            }
            data->SetNull(false);
            *static_cast<Result*>(data->GetBuffer()) = result;
            return false;
        }

    private:
        ETAggrParams m_params;
    };

    class Updater : public AggrFnStateUpdater
    {
    public:
        Updater(Support::SharedPtr<ETValueExpr> in_operand, Support::SqlTypeMetadata* in_metadata,
                const ETAggrParams& in_params)
            : AggrFnStateUpdater(in_operand, in_metadata),
              m_params(in_params),
              m_value(static_cast<const Operand*>(m_dataRequest.GetSqlData()->GetBuffer()))
        {
            TOLVA_ASSERT_AS(m_value, "m_data");
        }

        // A NULL leaves the state as it was, and so does an error.
        void UpdateState(ETAllocator&, void* io_state) override
        {
            if (FetchOperand())
            {
                P::Add(*static_cast<State*>(io_state), *m_value, m_params);
            }
        }

    private:
        ETAggrParams m_params;
        const Operand* m_value;
    };

    ETAggrParams m_params;
};

template <class P>
class ETDistinctAggrFnT : public ETDistinctAggregateFn<typename P::Result, typename P::Operand>
{
public:
    typedef typename P::State State;
    typedef typename P::Operand Operand;
    typedef typename P::Result Result;

    // in_result is the type of the call's result, whose scale and leading
    // precision the result keeps.
    ETDistinctAggrFnT(Support::SharedPtr<ETValueExpr> in_operand, Support::SqlTypeMetadata* in_metadata,
                      SEAggrFunctionID in_aggregationType, const Support::SqlTypeMetadata& in_result,
                      const DSI::CancelFlag& in_isCanceled, bool in_isPopulation = false)
        : ETDistinctAggregateFn<Result, Operand>(in_operand, in_metadata, in_aggregationType,
                                                 Support::SharedPtr<DSI::ICollation>(), in_isCanceled),
          m_params(ETResultParams(ETOperandParams(*in_metadata, in_isPopulation), in_result))
    {
    }

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring(P::DistinctName(m_params)); }

protected:
    bool CalculateValue(Result& out_result) override
    {
        State state = State();
        Operand value;
        while (this->MoveToNextDistinctValue())
        {
            this->GetDistinctValue(value);
            P::Add(state, value, m_params);
        }
        return P::Finish(state, m_params, out_result);
    }

private:
    ETAggrParams m_params;
};

} // namespace VAZAziruz
} // namespace Tolva
