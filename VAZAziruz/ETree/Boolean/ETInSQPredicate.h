// value IN (subquery). Used directly it compares through the data store's
// equality functor, which decides NULLs itself; the typed and character
// forms derive from it and compare with a functor of their own.
#pragma once

#include "DSI/Client/ICollator.h"
#include "VAZAziruz/DSIExt/DSIExtBinaryBooleanFunctor.h"
#include "VAZAziruz/ETree/Boolean/ETComplexBooleanExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETInSQPredicate : public ETComplexBooleanExpr
{
public:
    // The functor, when there is one, is handed both caches.
    ETInSQPredicate(Support::SqlTypeMetadata* in_metadata, Support::SharedPtr<ETValueExpr> in_leftOperand,
                    Support::AutoPtr<ETRelationalExpr> in_subquery,
                    Support::AutoPtr<DSIExtBinaryBooleanFunctor> in_functor);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_IN_SQ_PREDICATE; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETInSQPredicate"); }
    // Every row through the data store's functor; an empty subquery is false.
    ETBoolean Evaluate() override;

private:
    Support::AutoPtr<DSIExtBinaryBooleanFunctor> m_functor;
};

// The typed form over ETEQFunctorT of one value type.
template <class Functor>
class ETInSQPredicateT : public ETInSQPredicate
{
public:
    ETInSQPredicateT(Support::SqlTypeMetadata* in_metadata, Support::SharedPtr<ETValueExpr> in_leftOperand,
                     Support::AutoPtr<ETRelationalExpr> in_subquery)
        : ETInSQPredicate(in_metadata, in_leftOperand, in_subquery, Support::AutoPtr<DSIExtBinaryBooleanFunctor>()),
          m_comparisonFunctor(m_leftData, m_rightData)
    {
    }

    ETBoolean Evaluate() override { return ScanTyped(false, m_comparisonFunctor); }

private:
    Functor m_comparisonFunctor;
};

// The character form under a collation; without in_compareNullLeft a NULL
// value is answered from one move.
template <class Functor>
class ETCharInSQPredicateT : public ETInSQPredicate
{
public:
    ETCharInSQPredicateT(Support::SqlTypeMetadata* in_metadata, Support::SharedPtr<ETValueExpr> in_leftOperand,
                         Support::AutoPtr<ETRelationalExpr> in_subquery, Support::AutoPtr<DSI::ICollator> in_collator,
                         bool in_compareNullLeft)
        : ETInSQPredicate(in_metadata, in_leftOperand, in_subquery, Support::AutoPtr<DSIExtBinaryBooleanFunctor>()),
          m_comparisonFunctor(m_leftData, m_rightData, in_collator), m_compareNullLeft(in_compareNullLeft)
    {
    }

    ETBoolean Evaluate() override { return ScanCharacters(false, m_compareNullLeft, m_comparisonFunctor); }

private:
    Functor m_comparisonFunctor;
    bool m_compareNullLeft;
};

} // namespace VAZAziruz
} // namespace Tolva
