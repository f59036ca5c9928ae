/*
 * Drives one aggregate over one private state record. The constructor obtains the manager and
 * updater from the function and constructs the record. After that Open and IsOpen go to the
 * updater's operand, Update goes to the updater, and Reset and RetrieveData go to the manager.
 * m_allocator is passed along with the record, because the record's handles have a meaning only
 * there.
 */
#include "VAZAziruz/ETree/Value/ETHashAggrFnWrapper.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

#include <cstddef>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETHashAggrFnWrapper::ETHashAggrFnWrapper(AutoPtr<ETHashAggregateFn> in_hashAggrFn, SharedPtr<ETValueExpr> in_operand)
    : m_hashAggrFn(in_hashAggrFn), m_stateSize(0)
{
    TOLVA_ASSERT_AS(!m_hashAggrFn.IsNull(), "in_hashAggrFn");
    // Array new of unsigned char aligns only up to std::max_align_t, so a function asking for
    // more, say 32 where that is 16, cannot keep its state in m_state.
    TOLVA_ASSERT_AS(m_hashAggrFn->GetStateAlignment() <= alignof(std::max_align_t),
                    "GetStateAlignment() <= alignof(std::max_align_t)");
    m_stateManager = m_hashAggrFn->CreateStateManager();
    m_stateUpdater = m_hashAggrFn->CreateStateUpdater(in_operand);
    m_stateSize = m_hashAggrFn->GetStateSize();
    m_state.reset(new unsigned char[m_stateSize]);
    m_stateManager->ConstructState(m_state.get());
}

ETHashAggrFnWrapper::~ETHashAggrFnWrapper()
{
    // The state is not destroyed: it holds at most handles of m_allocator,
    // which gives its memory back by itself.
}

void ETHashAggrFnWrapper::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitHashAggrFnWrapper(this);
}

size_t ETHashAggrFnWrapper::GetChildCount() const
{
    // COUNT(*) reports no child, so code walking the tree by count does not meet the updater's
    // placeholder operand.
    return (SE_FUNCT_COUNT_STAR == m_hashAggrFn->GetAggregationType()) ? 0 : 1;
}

ETNode* ETHashAggrFnWrapper::GetChild(size_t in_index)
{
    if (0 != in_index)
    {
        SETHROW_INVALID_ARG("ETree/Value/ETHashAggrFnWrapper");
    }
    return m_stateUpdater->GetOperand();
}

void ETHashAggrFnWrapper::Open()
{
    m_stateUpdater->GetOperand()->Open();
}

void ETHashAggrFnWrapper::Close()
{
    m_stateUpdater->GetOperand()->Close();
    Reset();
}

bool ETHashAggrFnWrapper::IsOpen()
{
    return m_stateUpdater->GetOperand()->IsOpen();
}

void ETHashAggrFnWrapper::Reset()
{
    m_stateManager->ResetState(m_allocator, m_state.get());
}

void ETHashAggrFnWrapper::Update()
{
    m_stateUpdater->UpdateState(m_allocator, m_state.get());
}

bool ETHashAggrFnWrapper::RetrieveData(ETDataRequest& io_request)
{
    return m_stateManager->RetrieveDataFromState(m_allocator, io_request, m_state.get());
}
