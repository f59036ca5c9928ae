// The DEFAULT of INSERT and UPDATE values: it only marks the request.
#pragma once

#include "VAZAziruz/ETree/ETValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETDefault : public ETValueExpr
{
public:
    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_DEFAULT; }
    size_t GetChildCount() const override { return 0; }
    // Refuses every index: SEInvalidOperationException naming GetChild.
    ETNode* GetChild(size_t in_index) override;
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETDefault"); }

    void Open() override {}
    void Close() override {}
    bool IsOpen() override { return true; }
    bool RetrieveData(ETDataRequest& io_request) override
    {
        io_request.SetDefault(true);
        return false;
    }
};

} // namespace VAZAziruz
} // namespace Tolva
