// The base of every DISTINCT aggregate, over the result type T and the
// operand's value type U. While a group's rows pass it only collects the
// operand's non-NULL values in its distinct value store; the first
// RetrieveData of the group asks the subclass once (CalculateValue) for the
// result over the distinct values, which it keeps until Reset.
#pragma once

#include "DSI/CancelFlag.h"
#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Value/ETAggregateFn.h"
#include "VAZAziruz/ETree/Value/ETDistinctValueStore.h"

namespace Tolva {
namespace VAZAziruz {

template <class T, class U>
class ETDistinctAggregateFn : public ETAggregateFn
{
public:
    ETNodeType GetNodeType() const override { return ET_NODE_DISTINCT_AGGREGATE_FN; }

    // Closes the operand and empties the store.
    void Close() override
    {
        m_operand->Close();
        m_distinctValueStore->Reset();
    }

    // Forgets the group: the next group starts with an empty store.
    void Reset() override
    {
        m_distinctValueStore->Reset();
        m_hasCurrentDistinctValue = false;
        m_hasCachedValue = false;
        m_isCachedValueNull = true;
    }

    // Collects the operand's value for the current row unless it is NULL.
    // After the group's result was read, Reset must come first.
    void Update() override
    {
        TOLVA_ASSERT_AS(!m_hasCachedValue, "!m_hasCachedValue");
        Support::SqlData* data = m_dataRequest.GetSqlData();
        data->SetNull(false);
        m_operand->RetrieveData(m_dataRequest);
        if (data->IsNull())
        {
            return;
        }
        m_distinctValueStore->AppendCell();
        m_distinctValueStore->WriteData(data, 0);
    }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (!m_hasCachedValue)
        {
            const bool isNull = CalculateValue(m_cachedValue);
            m_isCachedValueNull = isNull;
            m_hasCachedValue = true;
        }
        Support::SqlData* result = io_request.GetSqlData();
        if (m_isCachedValueNull)
        {
            result->SetNull(true);
            return false;
        }
        result->SetNull(false);
        *static_cast<T*>(result->GetBuffer()) = m_cachedValue;
        return false;
    }

protected:
    // in_collation orders character operands (null: the default collation).
    ETDistinctAggregateFn(Support::SharedPtr<ETValueExpr> in_operand, Support::SqlTypeMetadata* in_metadata,
                          SEAggrFunctionID in_aggregationType, const Support::SharedPtr<DSI::ICollation>& in_collation,
                          const DSI::CancelFlag& in_isCanceled)
        : ETAggregateFn(in_operand, in_metadata, in_aggregationType, SE_SQ_DISTINCT),
          m_distinctValueStore(new ETDistinctValueStore(in_metadata, in_collation, in_isCanceled)),
          m_cachedValue(),
          m_hasCachedValue(false),
          m_isCachedValueNull(true),
          m_hasCurrentDistinctValue(false)
    {
    }

    // The group's result from its distinct values into out_result; true
    // when the result is NULL.
    virtual bool CalculateValue(T& out_result) = 0;

    // The next distinct value of the group, in ascending order.
    bool MoveToNextDistinctValue()
    {
        m_hasCurrentDistinctValue = m_distinctValueStore->MoveNext();
        return m_hasCurrentDistinctValue;
    }

    // Only after MoveToNextDistinctValue found a value; otherwise
    // SEInvalidOperationException.
    void GetDistinctValue(U& out_value)
    {
        TOLVA_ASSERT_AS(!m_metadata->IsCharacterOrBinaryType(), "!m_metadata->IsCharacterOrBinaryType()");
        if (!m_hasCurrentDistinctValue)
        {
            SETHROW_INVALID_OPR("ETree/Value/ETDistinctAggregateFn", "GetDistinctValue");
        }
        m_distinctValueStore->RetrieveValue(m_dataRequest);
        out_value = *static_cast<const U*>(m_dataRequest.GetSqlData()->GetBuffer());
    }

private:
    Support::AutoPtr<ETDistinctValueStore> m_distinctValueStore;
    T m_cachedValue;
    bool m_hasCachedValue;
    bool m_isCachedValueNull;
    bool m_hasCurrentDistinctValue;
};

} // namespace VAZAziruz
} // namespace Tolva
