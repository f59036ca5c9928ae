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

// value op ANY (subquery) over the typed functor of one value type and operator.
template <class Functor>
class ETAnyQuantifiedComparisonT : public ETQuantifiedComparison
{
public:
    ETAnyQuantifiedComparisonT(Support::SqlTypeMetadata* in_metadata, Support::SharedPtr<ETValueExpr> in_leftOperand,
                               Support::AutoPtr<ETRelationalExpr> in_subquery)
        : ETQuantifiedComparison(SE_QUANT_ANY, in_metadata, in_leftOperand, in_subquery),
          m_comparisonFunctor(m_leftData, m_rightData)
    {
    }

    ETBoolean Evaluate() override { return ScanTyped(false, m_comparisonFunctor); }

private:
    Functor m_comparisonFunctor;
};

// value op ALL (subquery): decided by the first failing row, true otherwise.
template <class Functor>
class ETAllQuantifiedComparisonT : public ETQuantifiedComparison
{
public:
    ETAllQuantifiedComparisonT(Support::SqlTypeMetadata* in_metadata, Support::SharedPtr<ETValueExpr> in_leftOperand,
                               Support::AutoPtr<ETRelationalExpr> in_subquery)
        : ETQuantifiedComparison(SE_QUANT_ALL, in_metadata, in_leftOperand, in_subquery),
          m_comparisonFunctor(m_leftData, m_rightData)
    {
    }

    ETBoolean Evaluate() override { return ScanTyped(true, m_comparisonFunctor); }

private:
    Functor m_comparisonFunctor;
};

} // namespace VAZAziruz
} // namespace Tolva
