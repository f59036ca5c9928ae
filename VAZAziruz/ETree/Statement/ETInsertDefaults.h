// INSERT ... DEFAULT VALUES reporting one row per parameter set; one batch
// spans all sets of an execution.
#pragma once

#include "VAZAziruz/ETree/Statement/ETDMLStatementWrapper.h"
#include "VAZAziruz/ETree/Statement/ETDoInsertDefaults.h"

namespace Tolva {
namespace VAZAziruz {

class ETInsertDefaults : public ETDMLStatementWrapper<ETDoInsertDefaults>
{
public:
    explicit ETInsertDefaults(Support::AutoPtr<ETTable> in_target);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_INSERT_DEFAULTS; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETInsertDefaults"); }
};

} // namespace VAZAziruz
} // namespace Tolva
