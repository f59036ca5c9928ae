// A character value compared with ANY or ALL rows of a subquery under a
// collation; the character functor decides each row in three-valued logic
// and owns the collator.
#pragma once

#include "VAZAziruz/ETree/Boolean/ETQuantifiedComparison.h"
#include "DSI/Client/ICollator.h"

namespace Tolva {
namespace VAZAziruz {

class ETCharQuantifiedComparison : public ETQuantifiedComparison
{
public:
    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_CHAR_QUANTIFIED_COMPARISON; }
    // "ETCharQuantifiedComparison ALL" or "... ANY".
    Support::tolva_wstring GetLogString() const override;

protected:
    ETCharQuantifiedComparison(SEQuantifierType in_quantifier, Support::SqlTypeMetadata* in_metadata,
                               Support::SharedPtr<ETValueExpr> in_leftOperand,
                               Support::AutoPtr<ETRelationalExpr> in_subquery)
        : ETQuantifiedComparison(in_quantifier, in_metadata, in_leftOperand, in_subquery)
    {
    }
};

// With in_compareNullLeft false a NULL value is answered from one move of
// the subquery; with it true it goes through the functor like any value.
template <class Functor, SEQuantifierType Quantifier>
class ETCharQuantifiedComparisonT : public ETCharQuantifiedComparison
{
public:
    ETCharQuantifiedComparisonT(Support::SqlTypeMetadata* in_metadata, Support::SharedPtr<ETValueExpr> in_leftOperand,
                                Support::AutoPtr<ETRelationalExpr> in_subquery,
                                Support::AutoPtr<DSI::ICollator> in_collator, bool in_compareNullLeft)
        : ETCharQuantifiedComparison(Quantifier, in_metadata, in_leftOperand, in_subquery),
          m_comparisonFunctor(m_leftData, m_rightData, in_collator), m_compareNullLeft(in_compareNullLeft)
    {
    }

    ETBoolean Evaluate() override
    {
        return ScanCharacters(SE_QUANT_ALL == Quantifier, m_compareNullLeft, m_comparisonFunctor);
    }

private:
    Functor m_comparisonFunctor;
    bool m_compareNullLeft;
};

template <class Functor>
using ETAnyCharQuantifiedComparisonT = ETCharQuantifiedComparisonT<Functor, SE_QUANT_ANY>;
template <class Functor>
using ETAllCharQuantifiedComparisonT = ETCharQuantifiedComparisonT<Functor, SE_QUANT_ALL>;

} // namespace VAZAziruz
} // namespace Tolva
