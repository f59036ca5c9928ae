// Simple CASE: the CASE operand compared for equality with each WHEN value
// in turn (a WHEN NULL tests IS NULL), the first match's result, else the
// ELSE value. The operand is read once per call through a cache that every
// comparison shares, and the cache is dropped when the call ends.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/IFunctorFactory.h"
#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/ETValueExpr.h"
#include "VAZAziruz/ETree/Value/ETCachedValueExpr.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"

#include <vector>

namespace Tolva {
namespace DSI {
class DSIColumnMetadata;
class IConnection;
} // namespace DSI
namespace Support {
class IWarningListener;
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class ETSimpleWhenClause : public ETValueExpr
{
public:
    ETSimpleWhenClause(Support::SharedPtr<ETValueExpr> in_whenOperand, Support::SharedPtr<ETValueExpr> in_result);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_SIMPLE_WHEN_CLAUSE; }
    size_t GetChildCount() const override { return 2; }
    ETNode* GetChild(size_t in_index) override;
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETSimpleWhenClause"); }
    void Open() override;
    void Close() override;
    bool IsOpen() override { return m_whenOperand->IsOpen() && m_result->IsOpen(); }
    void Reset() override;
    bool MarkCell() override { return m_result->MarkCell(); }
    bool RetrieveData(ETDataRequest& io_request) override { return m_result->RetrieveData(io_request); }

    const Support::SharedPtr<ETValueExpr>& GetWhenOperand() const { return m_whenOperand; }
    const Support::SharedPtr<ETValueExpr>& GetResult() const { return m_result; }

private:
    Support::SharedPtr<ETValueExpr> m_whenOperand;
    Support::SharedPtr<ETValueExpr> m_result;
};

// What the comparisons of a simple CASE are built with (all borrowed).
struct ETSimpleCaseContext
{
    IFunctorFactory* m_functorFactory = nullptr;
    bool m_isEmptyStringNull = false;
    Support::IWarningListener* m_warningListener = nullptr;
    DSI::IConnection* m_connection = nullptr;
};

class ETSimpleCase : public ETValueExpr
{
public:
    // One comparison type and column (its collation) per clause, in clause
    // order; the operand is converted from in_caseOperandMetadata where a
    // clause's comparison type differs. A null ELSE reads NULL.
    ETSimpleCase(Support::SharedPtr<ETValueExpr> in_caseOperand, Support::AutoPtr<ETValueList> in_whenClauses,
                 Support::SharedPtr<ETValueExpr> in_else, const ETSimpleCaseContext& in_context,
                 Support::SqlTypeMetadata* in_caseOperandMetadata,
                 const std::vector<Support::SqlTypeMetadata*>& in_comparisonMetadata,
                 const std::vector<DSI::DSIColumnMetadata*>& in_comparisonColumnMetadata);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_SIMPLE_CASE; }
    size_t GetChildCount() const override { return 2; }
    ETNode* GetChild(size_t in_index) override;
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETSimpleCase"); }
    void Open() override;
    void Close() override;
    bool IsOpen() override;
    void Reset() override;
    bool MarkCell() override;
    bool RetrieveData(ETDataRequest& io_request) override;

private:
    void InitializeConditions(const ETSimpleCaseContext& in_context, Support::SqlTypeMetadata* in_caseOperandMetadata,
                              const std::vector<Support::SqlTypeMetadata*>& in_comparisonMetadata,
                              const std::vector<DSI::DSIColumnMetadata*>& in_comparisonColumnMetadata);
    ETValueExpr& Chosen();

    Support::SharedPtr<ETCachedValueExpr> m_caseOperand;
    std::vector<Support::AutoPtr<ETBooleanExpr>> m_comparisons;
    Support::SharedPtr<ETValueExpr> m_else;
    Support::AutoPtr<ETValueList> m_whenClauses;
};

} // namespace VAZAziruz
} // namespace Tolva
