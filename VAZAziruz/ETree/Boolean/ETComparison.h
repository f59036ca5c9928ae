// The base of every comparison of two value expressions already converted to
// one common type: the two operands (shared), a cache of each value in that
// type, and the operator. Evaluated here through a data store's comparison
// functor; the typed and character comparisons evaluate themselves.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/DSIExtBinaryBooleanFunctor.h"
#include "VAZAziruz/DSIExt/SETypes.h"
#include "VAZAziruz/ETree/ETBinaryExprT.h"
#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETComparison : public ETBinaryExprT<ETBooleanExpr, ETValueExpr, ETValueExpr, Support::SharedPtr<ETValueExpr>,
                                          Support::SharedPtr<ETValueExpr>>
{
public:
    // Owns the functor (may be null) from the call on, also when the
    // constructor throws: a null operand or type throws SEInvalidArgumentException.
    ETComparison(SEComparisonType in_compType, Support::SqlTypeMetadata* in_metadata,
                 Support::SharedPtr<ETValueExpr> in_leftOperand, Support::SharedPtr<ETValueExpr> in_rightOperand,
                 DSIExtBinaryBooleanFunctor* in_functor);
    ~ETComparison() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_COMPARISON; }
    // "ETComparison: " and the operator's short name.
    Support::tolva_wstring GetLogString() const override;

    void Open() override;
    void Close() override;
    void Reset() override;
    bool IsOpen() override;
    // Both values, whatever their NULL flags, then the data store's answer.
    ETBoolean Evaluate() override;

    SEComparisonType GetComparisonType() const { return m_comparisonType; }

protected:
    // Clears both caches (not NULL, length 0) so that an operand only has to
    // mark NULLs.
    void ResetCache();

    ETDataRequest m_leftData;
    ETDataRequest m_rightData;
    SEComparisonType m_comparisonType;
    Support::AutoPtr<DSIExtBinaryBooleanFunctor> m_functor;

private:
    void Initialize(Support::SqlTypeMetadata* in_metadata);
};

} // namespace VAZAziruz
} // namespace Tolva
