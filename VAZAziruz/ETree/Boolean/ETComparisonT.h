// A comparison of two values of one non-character type with the operator
// fixed by its functor. A NULL on either side is unknown, for every operator;
// the right value is not read when the left one is NULL.
#pragma once

#include "VAZAziruz/ETree/Boolean/ETComparison.h"

namespace Tolva {
namespace VAZAziruz {

template <class Functor>
class ETComparisonT : public ETComparison
{
public:
    ETComparisonT(SEComparisonType in_compType, Support::SqlTypeMetadata* in_metadata,
                  Support::SharedPtr<ETValueExpr> in_leftOperand, Support::SharedPtr<ETValueExpr> in_rightOperand)
        : ETComparison(in_compType, in_metadata, in_leftOperand, in_rightOperand, nullptr),
          m_comparisonFunctor(m_leftData, m_rightData)
    {
    }

    ETBoolean Evaluate() override
    {
        ResetCache();
        m_leftOperand->RetrieveData(m_leftData);
        if (m_leftData.GetSqlData()->IsNull())
        {
            return ETBoolean(ET_UNKNOWN);
        }
        m_rightOperand->RetrieveData(m_rightData);
        if (m_rightData.GetSqlData()->IsNull())
        {
            return ETBoolean(ET_UNKNOWN);
        }
        return m_comparisonFunctor() ? ETBoolean(ET_TRUE) : ETBoolean(ET_FALSE);
    }

private:
    Functor m_comparisonFunctor;
};

} // namespace VAZAziruz
} // namespace Tolva
