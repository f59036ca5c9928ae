// Unary minus.
#include "VAZAziruz/AETree/Value/AENegate.h"

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

AENegate::AENegate(SharedPtr<AEValueExpr> in_operand) : AEUnaryValueExpr(std::move(in_operand))
{
    m_hasDynamicParameterExpr = GetOperand()->HasDynamicParameterExpr();
}

void AENegate::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitNegate(this);
}

AENegate* AENegate::Clone() const
{
    return new AENegate(*this);
}

tolva_wstring AENegate::GetLogString() const
{
    return tolva_wstring("AENegate");
}

SqlTypeMetadata* AENegate::GetMetadata() const
{
    SqlTypeMetadata* operand = AEUnaryValueExpr::GetMetadata();
    if ((nullptr == operand) || !operand->IsUnsigned())
    {
        return operand;
    }
    tolva_int16 signedType = 0;
    switch (operand->GetSqlType())
    {
    case SQL_TINYINT: signedType = SQL_SMALLINT; break;
    case SQL_SMALLINT: signedType = SQL_INTEGER; break;
    case SQL_INTEGER: signedType = SQL_BIGINT; break;
    case SQL_BIGINT: signedType = SQL_BIGINT; break;
    default: return operand;
    }
    if (m_signedType.IsNull() || (signedType != m_signedType->GetSqlType()))
    {
        m_signedType = AutoPtr<SqlTypeMetadata>(
            SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(signedType, false));
    }
    return m_signedType.Get();
}

tolva_uint32 AENegate::GetColumnSize() const
{
    const SqlTypeMetadata* type = GetMetadata();
    if ((nullptr != type) && (type == m_signedType.Get()))
    {
        return static_cast<tolva_uint32>(type->GetPrecision());
    }
    return AEUnaryValueExpr::GetColumnSize();
}
