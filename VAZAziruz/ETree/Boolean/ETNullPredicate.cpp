// value IS NULL: true or false, never unknown.
#include "VAZAziruz/ETree/Boolean/ETNullPredicate.h"

#include "DSI/DSITypeUtilities.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Answers IS NULL by fetching the operand's value into one buffer, created here and reused for
// each row, and looking only at its null flag and length.
ETNullPredicate::ETNullPredicate(SqlTypeMetadata* in_metadata, SharedPtr<ETValueExpr> in_operand, bool in_emptyIsNull)
    : ETUnaryExprT(in_operand), m_emptyIsNull(in_emptyIsNull)
{
    m_data.CreateSqlData(in_metadata, true);
    m_data.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
}

void ETNullPredicate::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitNullPredicate(this);
}

ETBoolean ETNullPredicate::Evaluate()
{
    SqlData* data = m_data.GetSqlData();
    // The buffer still holds the previous row's state; an operand that left the flag or the length
    // untouched would otherwise be judged by that row.
    data->SetNull(false);
    data->SetLength(0);
    m_operand->RetrieveData(m_data);
    if (data->IsNull())
    {
        return ETBoolean(ET_TRUE);
    }
    return (m_emptyIsNull && (0 == data->GetLength())) ? ETBoolean(ET_TRUE) : ETBoolean(ET_FALSE);
}
