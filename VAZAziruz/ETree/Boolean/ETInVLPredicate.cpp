// value IN (item, item, ...) through the data store's equality functor.
#include "VAZAziruz/ETree/Boolean/ETInVLPredicate.h"

#include "DSI/DSITypeUtilities.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

void ClearForRetrieval(ETDataRequest& io_request)
{
    io_request.GetSqlData()->SetNull(false);
    io_request.GetSqlData()->SetLength(0);
}

} // namespace

ETInVLPredicate::ETInVLPredicate(SqlTypeMetadata* in_metadata, SharedPtr<ETValueExpr> in_leftOperand,
                                 AutoPtr<ETValueList> in_valueList, AutoPtr<DSIExtBinaryBooleanFunctor> in_functor)
    : ETBinaryExprT(in_leftOperand, in_valueList), m_functor(in_functor)
{
    m_leftData.CreateSqlData(in_metadata, true);
    m_rightData.CreateSqlData(in_metadata, true);
    m_leftData.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
    m_rightData.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
    // Evaluate on the functor takes no arguments, so it works on these two holders. They are
    // members refilled in place, which lets one binding serve every item and every evaluation.
    if (!m_functor.IsNull())
    {
        m_functor->SetLeftData(&m_leftData);
        m_functor->SetRightData(&m_rightData);
    }
}
void ETInVLPredicate::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitInVLPredicate(this);
}

void ETInVLPredicate::Open()
{
    m_leftOperand->Open();
    m_rightOperand->Open();
}

void ETInVLPredicate::Close()
{
    m_leftOperand->Close();
    m_rightOperand->Close();
}

void ETInVLPredicate::Reset()
{
    m_leftOperand->Reset();
    m_rightOperand->Reset();
}

bool ETInVLPredicate::IsOpen()
{
    return m_leftOperand->IsOpen();
}

ETBoolean ETInVLPredicate::Evaluate()
{
    ClearForRetrieval(m_leftData);
    ClearForRetrieval(m_rightData);
    m_leftOperand->RetrieveData(m_leftData);
    // Read once before the loop, as only the right holder is refilled there.
    const bool leftIsNull = m_leftData.GetSqlData()->IsNull();
    // Starting from false makes an empty list false even for a NULL value. Inside the loop the
    // answer can only go from false to unknown, never back.
    ETBooleanValue answer = ET_FALSE;
    const size_t count = m_rightOperand->GetChildCount();
    for (size_t item = 0; item < count; ++item)
    {
        // Each item starts from a clean holder: a NULL of an earlier item
        // must not stand for this one.
        ClearForRetrieval(m_rightData);
        m_rightOperand->RetrieveData(item, m_rightData);
        if (leftIsNull || m_rightData.GetSqlData()->IsNull())
        {
            // Unknown does not end the scan, because a later item may still be equal: 5 IN (1,
            // NULL, 5) is true, 5 IN (1, NULL) is unknown and 5 IN (1, 2) is false. With a NULL
            // value each item lands here, so a list that is not empty gives unknown.
            answer = ET_UNKNOWN;
            continue;
        }
        TOLVA_ASSERT(!m_functor.IsNull());
        if (ET_TRUE == m_functor->Evaluate())
        {
            // Items after the match are not retrieved.
            return ETBoolean(ET_TRUE);
        }
    }
    return ETBoolean(answer);
}
