// The executable form of a CALL: it owns the procedure operator that runs
// the data store's stored procedure; the procedure result factory runs it.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/ETStatement.h"

namespace Tolva {
namespace VAZAziruz {

class ETProcedure;

class ETProcedureCall : public ETStatement
{
public:
    // A null operator, or one that is not a procedure, throws
    // SEInvalidArgumentException.
    explicit ETProcedureCall(Support::AutoPtr<ETRelationalExpr> in_procedure);
    ~ETProcedureCall() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_PROCEDURE_CALL; }
    size_t GetChildCount() const override { return 1; }
    // Only child 0, the procedure; another index throws SEInvalidArgumentException.
    ETNode* GetChild(size_t in_index) override;
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETProcedureCall"); }
    ETProcedureCall* GetAsProcedureCall() override { return this; }

    ETProcedure* GetProcedure() const;

private:
    Support::AutoPtr<ETRelationalExpr> m_procedure;
};

} // namespace VAZAziruz
} // namespace Tolva
