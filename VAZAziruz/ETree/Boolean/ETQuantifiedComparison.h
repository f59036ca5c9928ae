// A value compared with ANY or ALL rows of a subquery; the typed families
// (one class per value type and operator) derive from it.
#pragma once

#include "VAZAziruz/DSIExt/SETypes.h"
#include "VAZAziruz/ETree/Boolean/ETComplexBooleanExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETQuantifiedComparison : public ETComplexBooleanExpr
{
public:
    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_QUANTIFIED_COMPARISON; }
    // "ETQuantifiedComparison ALL" or "... ANY"; another quantifier throws.
    Support::tolva_wstring GetLogString() const override;
    SEQuantifierType GetQuantifier() const { return m_quantifier; }

protected:
    ETQuantifiedComparison(SEQuantifierType in_quantifier, Support::SqlTypeMetadata* in_metadata,
                           Support::SharedPtr<ETValueExpr> in_leftOperand,
                           Support::AutoPtr<ETRelationalExpr> in_subquery)
        : ETComplexBooleanExpr(in_metadata, in_leftOperand, in_subquery), m_quantifier(in_quantifier)
    {
    }

    // The log text of the class name and the quantifier.
    Support::tolva_wstring QuantifiedLogString(const char* in_className, const char* in_unit) const;

    SEQuantifierType m_quantifier;
};

// value op ANY (subquery) or ALL (subquery) over the typed functor of one
// value type and operator: ANY is decided by the first satisfying row and
// is false otherwise, ALL by the first failing row and true otherwise.
template <class Functor, SEQuantifierType Quantifier>
class ETTypedQuantifiedComparisonT : public ETQuantifiedComparison
{
public:
    ETTypedQuantifiedComparisonT(Support::SqlTypeMetadata* in_metadata, Support::SharedPtr<ETValueExpr> in_leftOperand,
                                 Support::AutoPtr<ETRelationalExpr> in_subquery)
        : ETQuantifiedComparison(Quantifier, in_metadata, in_leftOperand, in_subquery),
          m_comparisonFunctor(m_leftData, m_rightData)
    {
    }

    ETBoolean Evaluate() override { return ScanTyped(SE_QUANT_ALL == Quantifier, m_comparisonFunctor); }

private:
    Functor m_comparisonFunctor;
};

template <class Functor>
using ETAnyQuantifiedComparisonT = ETTypedQuantifiedComparisonT<Functor, SE_QUANT_ANY>;
template <class Functor>
using ETAllQuantifiedComparisonT = ETTypedQuantifiedComparisonT<Functor, SE_QUANT_ALL>;

} // namespace VAZAziruz
} // namespace Tolva
