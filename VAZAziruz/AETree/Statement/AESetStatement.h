// The base of the SET statements (SET CATALOG, SET SCHEMA).
#pragma once

#include "VAZAziruz/AETree/Statement/AERowCountStatement.h"

namespace Tolva {
namespace VAZAziruz {

class AESetStatement : public AERowCountStatement
{
public:
    AESetStatement* Clone() const override = 0;
    // Validates the children as every node does.
    void Validate() override { AERowCountStatement::Validate(); }

protected:
    AESetStatement() {}
    AESetStatement(const AESetStatement& in_other) : AERowCountStatement(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
