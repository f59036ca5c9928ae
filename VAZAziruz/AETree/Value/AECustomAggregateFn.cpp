// A call of an aggregate function the data store supplies, over one shared operand.
#include "VAZAziruz/AETree/Value/AECustomAggregateFn.h"

#include "Support/NumberCast.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/DSIExt/DSIExtAggregateFunction.h"
#include "VAZAziruz/DSIExt/SELogicErrorException.h"
#include "VAZAziruz/DSIExt/SEStringConstants.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <vector>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Presents a data store's aggregate function object as an expression node over one operand. The
// function owns the result type, and m_typeMetadata only borrows it, so the pointer is detached
// before it is replaced or destroyed. UpdateMetadata lets the function retype itself when the
// operand's type has changed. Clones share the same function object.
AECustomAggregateFn::AECustomAggregateFn(SharedPtr<DSIExtAggregateFunction> in_aggrFn,
                                         SharedPtr<AEValueExpr> in_operand)
    : AEUnaryValueExpr(std::move(in_operand)), m_aggrFn(std::move(in_aggrFn))
{
    TOLVA_ASSERT(!m_aggrFn.IsNull());
    m_aggrFn->GetFunctionName(m_aggrFnName);
    m_hasDynamicParameterExpr = GetOperand()->HasDynamicParameterExpr();
    m_colMetadata->m_collatingCoercibility = DSI_COLLATING_COERCIBLE;
    BorrowResultType();
}

AECustomAggregateFn::AECustomAggregateFn(const AECustomAggregateFn& in_other)
    : AEUnaryValueExpr(in_other), m_aggrFnName(in_other.m_aggrFnName), m_aggrFn(in_other.m_aggrFn)
{
    // The base copied the borrowed type; the copy borrows it again instead.
    m_typeMetadata.Clear();
    // Clear, not Detach, came before this because what the base copied belongs to this node and
    // has to be freed.
    m_typeMetadata = m_aggrFn->GetResultMetadata();
}

AECustomAggregateFn::~AECustomAggregateFn()
{
    // Without this the base's pointer would free a type that the function still owns.
    m_typeMetadata.Detach();
}

void AECustomAggregateFn::BorrowResultType()
{
    // Assigning over the old pointer without detaching it would free the function's type.
    m_typeMetadata.Detach();
    m_typeMetadata = m_aggrFn->GetResultMetadata();
    TOLVA_ASSERT(!m_typeMetadata.IsNull());
    // The size is held in 32 bits: a length of 4294967295 still fits, while 4294967296 throws.
    m_colMetadata->m_charOrBinarySize = tolva_number_cast_throw<tolva_uint32>(
        m_typeMetadata->GetLengthOrIntervalPrecision(), __func__, __FILE__, __LINE__);
}

void AECustomAggregateFn::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitCustomAggregateFn(this);
}

AECustomAggregateFn* AECustomAggregateFn::Clone() const
{
    return new AECustomAggregateFn(*this);
}

tolva_wstring AECustomAggregateFn::GetLogString() const
{
    tolva_wstring quantifier;
    // Any quantifier other than ALL and DISTINCT is a logic error, even though the text is only
    // for the log.
    switch (GetSetQuantifier())
    {
    case SE_SQ_ALL: quantifier = SE_ALL_STR; break;
    case SE_SQ_DISTINCT: quantifier = SE_DISTINCT_STR; break;
    default:
        TOLVA_THROW(SELogicErrorException(SE_EK_LOGIC_ERROR,
                                          SESourcePosition("AETree/Value/AECustomAggregateFn", __LINE__)));
    }
    return tolva_wstring("AECustomAggregateFn: ") + m_aggrFnName + tolva_wstring(" ") + quantifier;
}

void AECustomAggregateFn::UpdateMetadata(DSIExtDataEngineContext&)
{
    const std::vector<SqlTypeMetadata*> operandType{GetOperand()->GetMetadata()};
    // The function is given a list of exactly one type. When it answers false, the type borrowed
    // earlier stays in place.
    if (m_aggrFn->RetypeForArguments(operandType, false))
    {
        // The type alone: the column description stays as it was built.
        m_typeMetadata.Detach();
        m_typeMetadata = m_aggrFn->GetResultMetadata();
    }
}

bool AECustomAggregateFn::IsEqual(const AENode* in_another) const
{
    TOLVA_ASSERT(in_another);
    if (AE_NT_VX_CUSTOM_AGGR_FN != in_another->GetNodeType())
    {
        return false;
    }
    const AECustomAggregateFn& other = *in_another->GetAsValueExpr()->GetAsCustomAggregateFn();
    // Only the function's name and quantifier are compared; the operands are not looked at here.
    return (m_aggrFnName == other.m_aggrFnName) && (GetSetQuantifier() == other.GetSetQuantifier());
}

SESetQuantifier AECustomAggregateFn::GetSetQuantifier() const
{
    // Read from the function on each call, whereas the name was copied when the node was built.
    return m_aggrFn->GetSetQuantifier();
}

SharedPtr<DSIExtAggregateFunction> AECustomAggregateFn::GetDSICustomAggrFunction() const
{
    return m_aggrFn;
}
