// Searched CASE: the result of the first WHEN clause whose condition is
// true (false and unknown move on), else the ELSE value. The conditions are
// evaluated on every call, so every piece of a long result asks them again.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/ETValueExpr.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"

namespace Tolva {
namespace VAZAziruz {

class ETSearchedWhenClause : public ETValueExpr
{
public:
    // Owns the condition; a null condition or result throws SEInvalidArgumentException.
    ETSearchedWhenClause(Support::AutoPtr<ETBooleanExpr> in_condition, Support::SharedPtr<ETValueExpr> in_result);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_SEARCHED_WHEN_CLAUSE; }
    size_t GetChildCount() const override { return 2; }
    // 0 the condition, 1 the result.
    ETNode* GetChild(size_t in_index) override;
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETSearchedWhenClause"); }
    void Open() override;
    void Close() override;
    bool IsOpen() override;
    void Reset() override;
    bool MarkCell() override { return m_result->MarkCell(); }
    bool RetrieveData(ETDataRequest& io_request) override { return m_result->RetrieveData(io_request); }

    // True only when the condition is true.
    bool EvaluateCondition() { return ET_TRUE == m_condition->Evaluate(); }

private:
    Support::AutoPtr<ETBooleanExpr> m_condition;
    Support::SharedPtr<ETValueExpr> m_result;
};

class ETSearchedCase : public ETValueExpr
{
public:
    // The clauses are ETSearchedWhenClause nodes; a null ELSE reads NULL.
    ETSearchedCase(Support::AutoPtr<ETValueList> in_whenClauses, Support::SharedPtr<ETValueExpr> in_else);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_CASE; }
    size_t GetChildCount() const override { return 2; }
    // 0 the clause list, 1 the ELSE value.
    ETNode* GetChild(size_t in_index) override;
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETSearchedCase"); }
    void Open() override;
    void Close() override;
    bool IsOpen() override;
    void Reset() override;
    bool MarkCell() override { return Chosen().MarkCell(); }
    bool RetrieveData(ETDataRequest& io_request) override { return Chosen().RetrieveData(io_request); }

private:
    ETValueExpr& Chosen();

    Support::AutoPtr<ETValueList> m_whenClauses;
    Support::SharedPtr<ETValueExpr> m_else;
};

} // namespace VAZAziruz
} // namespace Tolva
