// INSERT ... DEFAULT VALUES handing back the listed columns of its rows.
#pragma once

#include "VAZAziruz/ETree/Statement/ETDoInsertDefaults.h"
#include "VAZAziruz/ETree/Statement/ETModifiedRowsStatementWrapper.h"

namespace Tolva {
namespace VAZAziruz {

class AEValueList;

class ETInsertDefaultsModifiedRows : public ETModifiedRowsStatementWrapper<ETDoInsertDefaults>
{
public:
    ETInsertDefaultsModifiedRows(Support::AutoPtr<ETTable> in_target, AEValueList& in_returnedValues, bool in_coalesce);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_INSERT_DEFAULTS_MODIFIED_ROWS; }
    Support::tolva_wstring GetLogString() const override
    {
        return Support::tolva_wstring("ETInsertDefaultsModifiedRows");
    }
};

} // namespace VAZAziruz
} // namespace Tolva
