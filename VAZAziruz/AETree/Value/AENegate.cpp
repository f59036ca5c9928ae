// Unary minus.
#include "VAZAziruz/AETree/Value/AENegate.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/DSIExt/SEEnumStrings.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Builds a unary minus that refuses an operand of an unsuitable type as soon as that type is
// known, and answers a signed type for an unsigned operand. The constructor and UpdateMetadata
// both run CheckOperandType; a marker without a type passes there, and GetMetadata repeats the
// check once the marker has taken one. GetColumnSize goes through GetMetadata, so asking for the
// size can also type a marker and throw.
AENegate::AENegate(SharedPtr<AEValueExpr> in_operand) : AEUnaryValueExpr(std::move(in_operand))
{
    m_hasDynamicParameterExpr = GetOperand()->HasDynamicParameterExpr();
    CheckOperandType();
}

void AENegate::CheckOperandType() const
{
    const AEValueExpr* operand = GetOperand();
    // HasMetadata is asked first, since GetMetadata on an untyped marker would infer and keep a
    // type while this node may have no neighbours yet.
    if ((AE_NT_VX_PARAMETER == operand->GetNodeType()) && !operand->GetAsParameter()->HasMetadata())
    {
        return;
    }
    const SqlTypeMetadata* type = operand->GetMetadata();
    // An operand that reports no type is let through; the null test has to come first because the
    // others dereference the type.
    if ((nullptr == type) || type->IsIntegerType() || type->IsExactNumericType() || type->IsApproximateNumericType() ||
        type->IsIntervalType())
    {
        return;
    }
    std::vector<tolva_wstring> parameters{
        SingletonWrapperT<SqlDataTypeUtilities>::GetInstance()->GetStringForSqlType(type->GetSqlType()),
        SEGetStringForArithmeticFn(SE_ARITH_NEGATION)};
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_ARITH_TYPE), parameters));
}

void AENegate::UpdateMetadata(DSIExtDataEngineContext&)
{
    CheckOperandType();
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
    // This must be read before the base class is asked: that call can give the marker its type,
    // after which HasMetadata no longer shows that the type is new.
    const bool typesMarker = (AE_NT_VX_PARAMETER == GetOperand()->GetNodeType()) &&
                             !GetOperand()->GetAsParameter()->HasMetadata();
    SqlTypeMetadata* operand = AEUnaryValueExpr::GetMetadata();
    // A marker takes its type on first use, from the negation's neighbours
    // (a timestamp in ts = -?): the type it took is checked then.
    if (typesMarker)
    {
        CheckOperandType();
    }
    if ((nullptr == operand) || !operand->IsUnsigned())
    {
        return operand;
    }
    tolva_int16 signedType = 0;
    // One size up holds the negated range: an unsigned SMALLINT of 65535 becomes -65535, which
    // needs INTEGER. Other unsigned types are returned as they are.
    switch (operand->GetSqlType())
    {
    case SQL_TINYINT: signedType = SQL_SMALLINT; break;
    case SQL_SMALLINT: signedType = SQL_INTEGER; break;
    case SQL_INTEGER: signedType = SQL_BIGINT; break;
    case SQL_BIGINT: signedType = SQL_BIGINT; break;
    default: return operand;
    }
    // Repeated calls return the same object until the operand's type changes; the replacement then
    // ends the life of the pointer handed out before.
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
    // Pointer identity tells that GetMetadata answered with the widened type. Without the null
    // test, a missing type would equal an m_signedType that was never made.
    if ((nullptr != type) && (type == m_signedType.Get()))
    {
        return static_cast<tolva_uint32>(type->GetPrecision());
    }
    return AEUnaryValueExpr::GetColumnSize();
}
