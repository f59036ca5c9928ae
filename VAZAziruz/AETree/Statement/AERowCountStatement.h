// The base of the statements whose result is a row count.
#pragma once

#include "VAZAziruz/AETree/Statement/AEStatement.h"

namespace Tolva {
namespace VAZAziruz {

class AERowCountStatement : public AEStatement
{
public:
    AERowCountStatement* Clone() const override = 0;
    AERowCountStatement* GetAsRowCountStatement() override { return this; }
    const AERowCountStatement* GetAsRowCountStatement() const override { return this; }

protected:
    AERowCountStatement() {}
    AERowCountStatement(const AERowCountStatement& in_other) : AEStatement(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
