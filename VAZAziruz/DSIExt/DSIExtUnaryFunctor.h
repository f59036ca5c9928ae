// The base of a data store's functions of one operand (negation): the engine
// sets the operand request before it asks for a value.
#pragma once

namespace Tolva {
namespace VAZAziruz {

class ETDataRequest;

class DSIExtUnaryFunctor
{
public:
    virtual ~DSIExtUnaryFunctor() {}

    // Borrowed.
    void SetData(ETDataRequest* in_data) { m_data = in_data; }

protected:
    DSIExtUnaryFunctor() = default;

    ETDataRequest* m_data = nullptr;
};

} // namespace VAZAziruz
} // namespace Tolva
