// Character concatenation with +: the left value without one terminating
// NUL (one code unit of its encoding for wide data: 2 bytes for UTF-16, 4
// for UTF-32), then the right value whole, bytes copied as they are. Only
// the piece the caller's request asks for is built, straight into its
// holder (ETValueBuilder: in bulk, between cancel points, charged to the
// memory manager; a result past the longest value is 22001).
#pragma once

#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/Value/ETValueBuilder.h"

namespace Tolva {
namespace VAZAziruz {

template <bool WIDE>
class ETConcatFunctorT
{
public:
    ETConcatFunctorT(ETDataRequest& in_leftData, ETDataRequest& in_rightData)
        : m_leftData(in_leftData), m_rightData(in_rightData)
    {
    }

    // True while more of the value remains beyond the piece written. A
    // wide left value cut inside a code unit keeps all its bytes.
    bool operator()(ETDataRequest& io_result);

private:
    ETDataRequest& m_leftData;
    ETDataRequest& m_rightData;
    ETValueBuilder m_builder;
};

typedef ETConcatFunctorT<false> ETAddCharFunctor;
typedef ETConcatFunctorT<true> ETAddWCharFunctor;

} // namespace VAZAziruz
} // namespace Tolva
