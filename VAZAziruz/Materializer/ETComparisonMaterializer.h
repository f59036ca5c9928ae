// Makes the execution predicate of a comparison: both operands materialized
// and converted to the type the comparison settled on, then the comparison
// of that type. Only rows of one value are compared.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEBooleanExpr;
class AEComparison;
class AEInPredicate;
class AEQuantifiedComparison;
class AERelationalExpr;
class AEValueList;
class ETMaterializer;

class ETComparisonMaterializer
{
public:
    // A null materializer throws SEInvalidArgumentException.
    explicit ETComparisonMaterializer(ETMaterializer* in_materializer);

    // A side of other than one value: "RowConstructorNotSupported".
    Support::AutoPtr<ETBooleanExpr> Materialize(AEComparison* in_node);
    // Over a value list, the OR of one equality per value (the engine's
    // functor factory has no IN functors); over a sub-query the IN
    // predicate that reads it; over anything else "InvalidAET".
    Support::AutoPtr<ETBooleanExpr> Materialize(AEInPredicate* in_node);
    // value op ANY/SOME/ALL (sub-query); a row of another degree than one:
    // "RowConstructorNotSupported".
    Support::AutoPtr<ETBooleanExpr> Materialize(AEQuantifiedComparison* in_node);

private:
    // The one-column sub-query of a predicate, read in the predicate's type.
    Support::AutoPtr<ETRelationalExpr> MaterializeSubQuery(AERelationalExpr* in_relation,
                                                           AEBooleanExpr& in_predicate);

    ETMaterializer* m_materializer;
};

} // namespace VAZAziruz
} // namespace Tolva
