// The NULL literal.
#pragma once

#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

// Answers each read with NULL by setting the null flag on the request's holder. It keeps no state,
// so opening and closing have nothing to do.
class ETNull : public ETValueExpr
{
public:
    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_NULL; }
    size_t GetChildCount() const override { return 0; }
    // Refuses every index: SEInvalidOperationException naming GetChild.
    ETNode* GetChild(size_t in_index) override;
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETNull"); }

    void Open() override {}
    void Close() override {}
    // Constantly true, so a parent that combines its children's state, as ETSearchedCase does with
    // its ELSE value, is not held back.
    bool IsOpen() override { return true; }
    bool RetrieveData(ETDataRequest& io_request) override
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
};

} // namespace VAZAziruz
} // namespace Tolva
