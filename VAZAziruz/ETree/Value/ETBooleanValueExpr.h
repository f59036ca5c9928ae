// A predicate's answer as an SQL bit: 1 for true, 0 for false, NULL for
// unknown.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETBooleanValueExpr : public ETValueExpr
{
public:
    // A null predicate throws SEInvalidArgumentException.
    explicit ETBooleanValueExpr(Support::AutoPtr<ETBooleanExpr> in_booleanExpr);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_BOOLEAN_VALUE; }
    size_t GetChildCount() const override { return 1; }
    // Index 0 is the predicate; others throw SEInvalidArgumentException.
    ETNode* GetChild(size_t in_index) override;
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETBooleanValueExpr: "); }

    void Open() override { m_booleanExpr->Open(); }
    void Close() override { m_booleanExpr->Close(); }
    bool IsOpen() override { return m_booleanExpr->IsOpen(); }
    // The target must be of type SQL_BIT.
    bool RetrieveData(ETDataRequest& io_request) override;

private:
    Support::AutoPtr<ETBooleanExpr> m_booleanExpr;
};

} // namespace VAZAziruz
} // namespace Tolva
