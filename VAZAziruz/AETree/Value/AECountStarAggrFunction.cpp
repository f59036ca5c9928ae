// COUNT(*): no operand, a signed BIGINT.
#include "VAZAziruz/AETree/Value/AECountStarAggrFunction.h"

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Builds the leaf node for a row count and gives it a result type, either newly created as a
// signed BIGINT or copied from the expression it replaces.
AECountStarAggrFunction::AECountStarAggrFunction()
{
    m_typeMetadata = SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(
        SQL_BIGINT, false, TDW_BUFFER_OWNED);
}

AECountStarAggrFunction::AECountStarAggrFunction(const AEValueExpr& in_replaced)
{
    // Type and description are cloned, not shared, so this node does not depend on in_replaced,
    // which may be destroyed once it has been replaced.
    m_typeMetadata = in_replaced.GetMetadata()->Clone();
    m_colMetadata = in_replaced.GetColumnMetadata().Clone();
}

void AECountStarAggrFunction::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitCountStarAggrFunction(this);
}

AECountStarAggrFunction* AECountStarAggrFunction::Clone() const
{
    return new AECountStarAggrFunction(*this);
}

tolva_wstring AECountStarAggrFunction::GetLogString() const
{
    return tolva_wstring("AECountStarAggrFunction");
}
