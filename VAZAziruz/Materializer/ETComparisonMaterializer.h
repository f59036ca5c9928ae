// Makes the execution predicate of a comparison: both operands materialized
// and converted to the type the comparison settled on, then the comparison
// of that type. Only rows of one value are compared.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETBooleanExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEComparison;
class AEInPredicate;
class AEValueList;
class ETMaterializer;

class ETComparisonMaterializer
{
public:
    // A null materializer throws SEInvalidArgumentException.
    explicit ETComparisonMaterializer(ETMaterializer* in_materializer);

    // A side of other than one value: "RowConstructorNotSupported".
    Support::AutoPtr<ETBooleanExpr> Materialize(AEComparison* in_node);

private:
    ETMaterializer* m_materializer;
};

} // namespace VAZAziruz
} // namespace Tolva
