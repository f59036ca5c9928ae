// A predicate's answer as an SQL bit: 1 for true, 0 for false, NULL for unknown.
#include "VAZAziruz/ETree/Value/ETBooleanValueExpr.h"

#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETBooleanValueExpr::ETBooleanValueExpr(AutoPtr<ETBooleanExpr> in_booleanExpr) : m_booleanExpr(in_booleanExpr)
{
    if (m_booleanExpr.IsNull())
    {
        SETHROW_INVALID_ARG("ETree/Value/ETBooleanValueExpr");
    }
}

void ETBooleanValueExpr::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitBooleanValue(this);
}

ETNode* ETBooleanValueExpr::GetChild(size_t in_index)
{
    if (0 != in_index)
    {
        SETHROW_INVALID_ARG("ETree/Value/ETBooleanValueExpr");
    }
    return m_booleanExpr.Get();
}

bool ETBooleanValueExpr::RetrieveData(ETDataRequest& io_request)
{
    SqlData* target = io_request.GetSqlData();
    TOLVA_ASSERT(SQL_BIT == target->GetMetadata()->GetSqlType());
    // The predicate is evaluated anew on each read; no answer is kept between calls.
    const ETBoolean answer = m_booleanExpr->Evaluate();
    // Unknown has to be singled out before the byte is written: the comparison with ET_TRUE below
    // would turn it into 0, which means false.
    if (ET_UNKNOWN == answer)
    {
        target->SetNull(true);
        return false;
    }
    // Clears a NULL mark the holder may carry from an earlier row. The value is a single byte
    // stored straight into the buffer, which is why the target's type is asserted first.
    target->SetNull(false);
    *static_cast<tolva_uint8*>(target->GetBuffer()) = (ET_TRUE == answer) ? 1 : 0;
    return false;
}
