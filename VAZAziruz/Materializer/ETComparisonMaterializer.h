// Makes the execution predicate of a comparison: both operands materialized
// and converted to the type the comparison settled on, then the comparison
// of that type. Only rows of one value are compared.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"

namespace Tolva {
namespace Support {
class IWarningListener;
class SqlTypeMetadata;
} // namespace Support
namespace VAZAziruz {

class AEBooleanExpr;
class AEComparison;
class AEInPredicate;
class AEQuantifiedComparison;
class AERelationalExpr;
class AEValueList;
class ETMaterializer;
class ETValueList;

class ETComparisonMaterializer
{
public:
    // A null materializer throws SEInvalidArgumentException.
    explicit ETComparisonMaterializer(ETMaterializer* in_materializer);

    // A side of other than one value: "RowConstructorNotSupported".
    Support::AutoPtr<ETBooleanExpr> Materialize(AEComparison* in_node);
    // Over a value list, the list predicate with the data store's equality
    // functor when it gives one for the type, else the OR of one equality
    // per value; over a sub-query the IN predicate that reads it; over
    // anything else "InvalidAET".
    Support::AutoPtr<ETBooleanExpr> Materialize(AEInPredicate* in_node);
    // value op ANY/SOME/ALL (sub-query); a row of another degree than one:
    // "RowConstructorNotSupported".
    Support::AutoPtr<ETBooleanExpr> Materialize(AEQuantifiedComparison* in_node);

private:
    // The list's values in order, each materialized and converted to the
    // comparison's type.
    Support::AutoPtr<ETValueList> MaterializeInValueList(AEValueList* in_valueList,
                                                         Support::SqlTypeMetadata* in_coercedMetadata,
                                                         Support::IWarningListener* in_warningListener);

    // The one-column sub-query of a predicate, read in the predicate's type.
    Support::AutoPtr<ETRelationalExpr> MaterializeSubQuery(AERelationalExpr* in_relation,
                                                           AEBooleanExpr& in_predicate);

    ETMaterializer* m_materializer;
};

} // namespace VAZAziruz
} // namespace Tolva
