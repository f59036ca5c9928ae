// A comparison of two character values under a collation, the operator and
// the NULL treatment fixed by its functor. Both operands are always read.
#pragma once

#include "DSI/Client/ICollator.h"
#include "VAZAziruz/ETree/Boolean/ETComparison.h"

namespace Tolva {
namespace VAZAziruz {

template <class Functor>
class ETCharComparisonT : public ETComparison
{
public:
    ETCharComparisonT(SEComparisonType in_compType, Support::SqlTypeMetadata* in_metadata,
                      Support::SharedPtr<ETValueExpr> in_leftOperand, Support::SharedPtr<ETValueExpr> in_rightOperand,
                      Support::AutoPtr<DSI::ICollator> in_collator)
        : ETComparison(in_compType, in_metadata, in_leftOperand, in_rightOperand, nullptr),
          m_comparisonFunctor(m_leftData, m_rightData, in_collator)
    {
    }

    ETBoolean Evaluate() override
    {
        ResetCache();
        m_leftOperand->RetrieveData(m_leftData);
        m_rightOperand->RetrieveData(m_rightData);
        return m_comparisonFunctor.Evaluate();
    }

private:
    Functor m_comparisonFunctor;
};

} // namespace VAZAziruz
} // namespace Tolva
