/*
 * Holds what concrete aggregate functions share: the copied operand type with the function's
 * identity, and the updater's way of reading its operand. A derived updater can call FetchOperand
 * for the current row and, when it returns true, fold the value left in m_dataRequest into the
 * state.
 */
#include "VAZAziruz/ETree/Value/ETHashAggregateFn.h"

#include "DSI/DSITypeUtilities.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETHashAggregateFn::AggrFnStateUpdater::AggrFnStateUpdater(SharedPtr<ETValueExpr> in_operand,
                                                          SqlTypeMetadata* in_metadata)
    : m_operand(in_operand), m_metadata(in_metadata)
{
    // FetchOperand reads through this holder, so an updater built without a type must not call it.
    if (nullptr != in_metadata)
    {
        m_dataRequest.CreateSqlData(in_metadata, true);
    }
    m_dataRequest.SetMaxSize(RETRIEVE_ALL_DATA);
}

bool ETHashAggregateFn::AggrFnStateUpdater::FetchOperand()
{
    SqlData* data = m_dataRequest.GetSqlData();
    // The same holder is reused from row to row, so the mark of an earlier NULL is cleared first:
    // after NULL, a 5 must not be taken for NULL.
    data->SetNull(false);
    m_operand->RetrieveData(m_dataRequest);
    return !data->IsNull();
}

ETHashAggregateFn::ETHashAggregateFn(const SqlTypeMetadata* in_metadata, SEAggrFunctionID in_aggregationType,
                                     SESetQuantifier in_quantifierType, bool in_hasVarLengState)
    : m_metadata((nullptr == in_metadata) ? nullptr : in_metadata->Clone()),
      m_aggregationType(in_aggregationType),
      m_quantifierType(in_quantifierType),
      m_hasVarLengState(in_hasVarLengState)
{
}

void ETHashAggregateFn::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitHashAggregateFn(this);
}

ETNode* ETHashAggregateFn::GetChild(size_t)
{
    SETHROW_INVALID_OPR("ETree/Value/ETHashAggregateFn", "GetChild");
}
