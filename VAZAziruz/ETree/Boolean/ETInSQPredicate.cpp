// value IN (subquery).
#include "VAZAziruz/ETree/Boolean/ETInSQPredicate.h"

#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETInSQPredicate::ETInSQPredicate(SqlTypeMetadata* in_metadata, SharedPtr<ETValueExpr> in_leftOperand,
                                 AutoPtr<ETRelationalExpr> in_subquery, AutoPtr<DSIExtBinaryBooleanFunctor> in_functor)
    : ETComplexBooleanExpr(in_metadata, in_leftOperand, in_subquery), m_functor(in_functor)
{
    // The typed and character forms pass an empty functor and override Evaluate, so there is
    // nothing to bind for them.
    if (!m_functor.IsNull())
    {
        m_functor->SetLeftData(&m_leftData);
        m_functor->SetRightData(&m_rightData);
    }
}

void ETInSQPredicate::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitInSQPredicate(this);
}

ETBoolean ETInSQPredicate::Evaluate()
{
    TOLVA_ASSERT(!m_functor.IsNull());
    ResetCache();
    m_leftOperand->RetrieveData(m_leftData);
    m_rightOperand->Reset();
    bool sawUnknown = false;
    // A NULL value does not end the scan early, because the functor decides what NULL equals.
    while (MoveSubquery())
    {
        FillRightData();
        const ETBoolean answer = m_functor->Evaluate();
        if (ET_TRUE == answer)
        {
            return answer;
        }
        // An unknown row is only remembered, since a later match still wins: with row answers
        // false, unknown, true the result is true, with false, unknown it is unknown.
        sawUnknown = sawUnknown || (ET_UNKNOWN == answer);
    }
    return sawUnknown ? ETBoolean(ET_UNKNOWN) : ETBoolean(ET_FALSE);
}
