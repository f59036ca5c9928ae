// The typed comparison functors: left op right over the two value buffers
// of a comparison's data requests, taken once when the functor is built
// (fixed-size holders keep their buffers for life). NULLs are the owner's
// business; the meaning of each operator is ETValueOrderT's.
#pragma once

#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/DSIExt/SETypes.h"
#include "VAZAziruz/ETree/Boolean/ComparisonAlgorithms/ETValueOrderT.h"
#include "VAZAziruz/ETree/ETDataRequest.h"

namespace Tolva {
namespace VAZAziruz {

template <typename T, SEComparisonType Op>
class ETComparisonFunctorT
{
public:
    ETComparisonFunctorT(ETDataRequest& in_leftData, ETDataRequest& in_rightData)
        : m_leftBuffer(static_cast<const T*>(in_leftData.GetSqlData()->GetBuffer())),
          m_rightBuffer(static_cast<const T*>(in_rightData.GetSqlData()->GetBuffer()))
    {
        TOLVA_ASSERT(m_leftBuffer);
        TOLVA_ASSERT(m_rightBuffer);
        TOLVA_ASSERT(sizeof(T) == in_leftData.GetSqlData()->GetLength());
        TOLVA_ASSERT(sizeof(T) == in_rightData.GetSqlData()->GetLength());
    }

    bool operator()() const
    {
        typedef ETValueOrderT<T> Order;
        switch (Op)
        {
        case SE_COMP_EQ:
            return Order::Equal(*m_leftBuffer, *m_rightBuffer);
        case SE_COMP_NE:
            return !Order::Equal(*m_leftBuffer, *m_rightBuffer);
        case SE_COMP_GT:
            return Order::Less(*m_rightBuffer, *m_leftBuffer);
        case SE_COMP_GE:
            return Order::LessOrEqual(*m_rightBuffer, *m_leftBuffer);
        case SE_COMP_LT:
            return Order::Less(*m_leftBuffer, *m_rightBuffer);
        case SE_COMP_LE:
            return Order::LessOrEqual(*m_leftBuffer, *m_rightBuffer);
        }
        return false;
    }

private:
    const T* m_leftBuffer;
    const T* m_rightBuffer;
};

template <typename T>
using ETEQFunctorT = ETComparisonFunctorT<T, SE_COMP_EQ>;
template <typename T>
using ETNEFunctorT = ETComparisonFunctorT<T, SE_COMP_NE>;
template <typename T>
using ETGTFunctorT = ETComparisonFunctorT<T, SE_COMP_GT>;
template <typename T>
using ETGEFunctorT = ETComparisonFunctorT<T, SE_COMP_GE>;
template <typename T>
using ETLTFunctorT = ETComparisonFunctorT<T, SE_COMP_LT>;
template <typename T>
using ETLEFunctorT = ETComparisonFunctorT<T, SE_COMP_LE>;

} // namespace VAZAziruz
} // namespace Tolva
