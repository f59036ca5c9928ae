// The base of a data store's functions of two operands (arithmetic,
// comparison): the engine sets the operand requests before it asks for a
// value; a data store's functor adds the operation that computes it.
#pragma once

namespace Tolva {
namespace VAZAziruz {

class ETDataRequest;

class DSIExtBinaryFunctor
{
public:
    virtual ~DSIExtBinaryFunctor() {}

    // Borrowed.
    void SetLeftData(ETDataRequest* in_left) { m_leftData = in_left; }
    void SetRightData(ETDataRequest* in_right) { m_rightData = in_right; }

protected:
    DSIExtBinaryFunctor() = default;

    ETDataRequest* m_leftData = nullptr;
    ETDataRequest* m_rightData = nullptr;
};

} // namespace VAZAziruz
} // namespace Tolva
