// Character concatenation with +: the left value without one terminating
// NUL (one code unit of its encoding for wide data: 2 bytes for UTF-16, 4
// for UTF-32), then the right value whole, bytes copied as they are. The
// result leaves through the caller's request, so a piecewise read gets the
// piece it asked for.
#pragma once

#include "VAZAziruz/ETree/ETDataRequest.h"

#include <string>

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
    // The joined value, reused row after row.
    std::string m_joined;
};

typedef ETConcatFunctorT<false> ETAddCharFunctor;
typedef ETConcatFunctorT<true> ETAddWCharFunctor;

} // namespace VAZAziruz
} // namespace Tolva
