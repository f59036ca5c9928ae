// A value written in the data store's own language, passed through untouched.
#include "VAZAziruz/AETree/Value/AENativeValueExpr.h"

#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/DSIExt/DSIExtNativeValueExpression.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Joins a native expression object with its parameter list, parameter types, parameter names and
// result type. The constructor takes over the list and the parameter types but copies the result
// type and the names. A clone shares the native object and gets its own list and types. Validate
// checks that the parts are present, and the two getters throw rather than return null.
const char AE_NATIVE_VALUE_EXPR_UNIT[] = "AETree/Value/AENativeValueExpr";

} // namespace

AENativeValueExpr::AENativeValueExpr(SharedPtr<DSIExtNativeValueExpression> in_nativeValue,
                                     const SqlTypeMetadata& in_resultType, AutoPtr<AEValueList> in_params,
                                     AutoVector<SqlTypeMetadata>& io_paramMetadata,
                                     const std::vector<tolva_wstring>& in_paramNames)
    : m_params(this, AE_NATIVE_VALUE_EXPR_UNIT), m_nativeValue(std::move(in_nativeValue)), m_paramNames(in_paramNames)
{
    // Throws on a null list, which allows the later dereference of m_params.Get(). It also runs
    // before the parameter types are taken, so the caller still has them after that failure.
    m_params.Set(std::move(in_params));
    m_paramMetadata.TakeFrom(io_paramMetadata);
    // The result type belongs to the caller, so the node keeps its own copy.
    m_typeMetadata = AEUtils::CloneMetadata(&in_resultType);
    m_hasDynamicParameterExpr = m_params.Get()->HasDynamicParameterExpr();
}

AENativeValueExpr::AENativeValueExpr(const AENativeValueExpr& in_other)
    : AEValueExpr(in_other),
      m_params(in_other.m_params, this),
      m_nativeValue(in_other.m_nativeValue),
      m_paramNames(in_other.m_paramNames)
{
    for (const SqlTypeMetadata* type : in_other.m_paramMetadata)
    {
        // A null entry is copied as null to keep each type at its parameter's position.
        m_paramMetadata.push_back((nullptr == type) ? nullptr : type->Clone());
    }
}

AENativeValueExpr::~AENativeValueExpr()
{
}

void AENativeValueExpr::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitNativeValueExpr(this);
}

AENativeValueExpr* AENativeValueExpr::Clone() const
{
    return new AENativeValueExpr(*this);
}

tolva_wstring AENativeValueExpr::GetLogString() const
{
    return tolva_wstring("AENativeValueExpr");
}

void AENativeValueExpr::Validate()
{
    // The list can be absent even though the constructor requires one, because Take leaves the
    // holder empty until Set is called.
    if (m_nativeValue.IsNull() || !m_params.Has() || m_typeMetadata.IsNull())
    {
        AETHROW_INVALID_AET(AE_NATIVE_VALUE_EXPR_UNIT);
    }
    AEUtils::CheckNativeParameterForNullMetadata(m_paramMetadata);
    AEValueExpr::Validate();
}

SharedPtr<DSIExtNativeValueExpression> AENativeValueExpr::GetNativeValue() const
{
    if (m_nativeValue.IsNull())
    {
        SETHROW_INVALID_OPR(AE_NATIVE_VALUE_EXPR_UNIT, "GetNativeValue");
    }
    return m_nativeValue;
}

AEValueList* AENativeValueExpr::GetParamList() const
{
    if (!m_params.Has())
    {
        SETHROW_INVALID_OPR(AE_NATIVE_VALUE_EXPR_UNIT, "GetParamList");
    }
    return m_params.Get();
}
