// A call of a scalar function the data store supplies.
#include "VAZAziruz/AETree/Value/AECustomScalarFn.h"

#include "Support/NumberCast.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/DSIExt/DSIExtScalarFunction.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Presents a data store's scalar function object as an expression node with an optional argument
// list. As the function owns the result type, the node borrows it and detaches it before replacing
// it or being destroyed. UpdateMetadata collects the arguments' current types, offers them to the
// function and borrows the result type again if the function retyped itself.
const char AE_CUSTOM_SCALAR_FN_UNIT[] = "AETree/Value/AECustomScalarFn";

} // namespace

AECustomScalarFn::AECustomScalarFn(SharedPtr<DSIExtScalarFunction> in_scalarFn, AutoPtr<AEValueList> in_arguments)
    : m_scalarFn(std::move(in_scalarFn)), m_arguments(this, AE_CUSTOM_SCALAR_FN_UNIT)
{
    TOLVA_ASSERT(!m_scalarFn.IsNull());
    if (!in_arguments.IsNull())
    {
        // The list is moved away here, so the next line must read it through m_arguments, not
        // in_arguments.
        m_arguments.Set(std::move(in_arguments));
        m_hasDynamicParameterExpr = m_arguments.Get()->HasDynamicParameterExpr();
    }
    m_scalarFn->GetFunctionName(m_scalarFnName);
    m_colMetadata->m_collatingCoercibility = DSI_COLLATING_COERCIBLE;
    BorrowResultType();
}

// The copy shares the function object but gets its own arguments, which are attached to the new
// node as their parent.
AECustomScalarFn::AECustomScalarFn(const AECustomScalarFn& in_other)
    : AEValueExpr(in_other),
      m_scalarFnName(in_other.m_scalarFnName),
      m_scalarFn(in_other.m_scalarFn),
      m_arguments(in_other.m_arguments, this)
{
    // The base copied the borrowed type; the copy borrows it again instead.
    m_typeMetadata.Clear();
    m_typeMetadata = m_scalarFn->GetResultMetadata();
}

AECustomScalarFn::~AECustomScalarFn()
{
    m_typeMetadata.Detach();
}

void AECustomScalarFn::BorrowResultType()
{
    m_typeMetadata.Detach();
    m_typeMetadata = m_scalarFn->GetResultMetadata();
    // A function may have no result type at this point; the size in the description then stays as
    // it was.
    if (!m_typeMetadata.IsNull())
    {
        m_colMetadata->m_charOrBinarySize = tolva_number_cast_throw<tolva_uint32>(
            m_typeMetadata->GetLengthOrIntervalPrecision(), __func__, __FILE__, __LINE__);
    }
}

void AECustomScalarFn::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitCustomScalarFn(this);
}

AECustomScalarFn* AECustomScalarFn::Clone() const
{
    return new AECustomScalarFn(*this);
}

tolva_wstring AECustomScalarFn::GetLogString() const
{
    return tolva_wstring("AECustomScalarFn: ") + m_scalarFnName;
}

void AECustomScalarFn::UpdateMetadata(DSIExtDataEngineContext&)
{
    std::vector<SqlTypeMetadata*> argumentTypes;
    const AEValueList* arguments = m_arguments.Get();
    // A call without an argument list skips the loop and offers the function an empty list.
    // Otherwise the types follow argument order, so argument 0 is at position 0.
    for (size_t i = 0; (nullptr != arguments) && (i < arguments->GetChildCount()); ++i)
    {
        argumentTypes.push_back(arguments->GetChild(i)->GetAsValueExpr()->GetMetadata());
    }
    if (m_scalarFn->RetypeForArguments(argumentTypes, false))
    {
        // Unlike a plain change of pointer, this also brings the size in the column description
        // into line with the new type.
        BorrowResultType();
    }
}

bool AECustomScalarFn::IsEqual(const AENode* in_another) const
{
    TOLVA_ASSERT(in_another);
    if (AE_NT_VX_CUSTOM_SCALAR_FN != in_another->GetNodeType())
    {
        return false;
    }
    const AECustomScalarFn& other = *in_another->GetAsValueExpr()->GetAsCustomScalarFn();
    // The counts are those the functions declare, not those of the arguments passed, and the
    // argument expressions are not compared here.
    return m_scalarFnName.IsEqual(other.m_scalarFnName, true) &&
           (m_scalarFn->GetInputMetadata().size() == other.m_scalarFn->GetInputMetadata().size());
}

const std::vector<SqlTypeMetadata*>& AECustomScalarFn::GetExpectedArgMetadata() const
{
    // This refers to the function's own list, so it must not be used after the function object has
    // gone.
    return m_scalarFn->GetInputMetadata();
}
