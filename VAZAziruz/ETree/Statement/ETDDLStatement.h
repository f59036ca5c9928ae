// The base of the statements that change the catalog: each does its work
// once per parameter set; beginning and ending an execution add nothing.
// They have no children.
#pragma once

#include "VAZAziruz/ETree/Statement/ETRowCountStatement.h"

namespace Tolva {
namespace VAZAziruz {

class ETDDLStatement : public ETRowCountStatement
{
public:
    size_t GetChildCount() const override { return 0; }
    // Every index throws SEInvalidArgumentException.
    ETNode* GetChild(size_t in_index) override;

protected:
    ETDDLStatement() = default;

    void DoBeginExecution(size_t) override {}
    void DoEndExecution() override {}
};

} // namespace VAZAziruz
} // namespace Tolva
