// value LIKE pattern [ESCAPE character].
#include "VAZAziruz/AETree/Boolean/AELikePredicate.h"

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/AETree/AEMetadataUtils.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AESemantics.h"
#include "VAZAziruz/AETree/AESqlTypesLookupTable.h"
#include "VAZAziruz/AETree/Boolean/AEPredicateTyping.h"
#include "VAZAziruz/DSIExt/ICoercionHandler.h"
#include "VAZAziruz/DSIExt/ISupportedConversions.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Matches a value against a pattern, with an optional escape character as a third child. The
// binary base holds value and pattern; the escape is held here, so each path that takes it in or
// lets it go must set or clear its parent itself. Typing happens in the constructor: both operands
// must be character data or convertible to CHAR, then the handler may choose the type, and the
// lookup table decides if it does not. Setting or taking the escape later does not work the typing
// out again.
const char AE_LIKE_PREDICATE_UNIT[] = "AETree/Boolean/AELikePredicate";

// The type an operand of LIKE is matched as: its own when it is a character
// type, CHAR when the data store converts it to CHAR.
tolva_int16 AELikeOperandType(const SqlTypeMetadata& in_type, const ISupportedConversions* in_conversions)
{
    // A character operand keeps its own type, so a wide one is not narrowed to CHAR.
    if (in_type.IsCharacterType() || in_type.IsWideCharacterType())
    {
        return in_type.GetSqlType();
    }
    // Without a conversion table nothing converts, so an INTEGER operand is accepted only when the
    // data store lists INTEGER to CHAR.
    if ((nullptr != in_conversions) && in_conversions->IsSupportedConversion(in_type.GetSqlType(), SQL_CHAR))
    {
        return SQL_CHAR;
    }
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_LIKE_PRED_NEEDS_CHAR_TYPE)));
}

} // namespace

AELikePredicate::AELikePredicate(DSIExtDataEngineContext* in_context, SharedPtr<AEValueExpr> in_value,
                                 SharedPtr<AEValueExpr> in_pattern, SharedPtr<AEValueExpr> in_escape)
    : AEBinaryExprT(std::move(in_value), std::move(in_pattern)), m_escapeCharacter(std::move(in_escape))
{
    // Attached before the typing, which reads the escape's column metadata.
    AEAttachOperand(m_escapeCharacter, this);
    try
    {
        InitializeMetadata(in_context);
    }
    catch (...)
    {
        // The destructor does not run for a node that was never built.
        AEDropOperand(m_escapeCharacter, this);
        throw;
    }
}

AELikePredicate::AELikePredicate(const AELikePredicate& in_other)
    : AEBinaryExprT(in_other), m_escapeCharacter(AECloneOperand(in_other.m_escapeCharacter))
{
    // The clone is a separate node, so its parent must be set to this copy; the original escape
    // keeps its own parent.
    AEAttachOperand(m_escapeCharacter, this);
}

AELikePredicate::~AELikePredicate()
{
    AEDropOperand(m_escapeCharacter, this);
}

void AELikePredicate::AcceptVisitor(AENodeVisitor& in_visitor)
{
    in_visitor.VisitLikePredicate(this);
}

AELikePredicate* AELikePredicate::Clone() const
{
    return new AELikePredicate(*this);
}

tolva_wstring AELikePredicate::GetLogString() const
{
    return tolva_wstring(L"AELikePredicate");
}

size_t AELikePredicate::GetChildCount() const
{
    // Must agree with GetChild: value at 0, pattern at 1, escape at 2 when there is one.
    return HasEscapeCharacter() ? 3 : 2;
}

AENode* AELikePredicate::GetChild(size_t in_index)
{
    return const_cast<AENode*>(static_cast<const AELikePredicate*>(this)->GetChild(in_index));
}

const AENode* AELikePredicate::GetChild(size_t in_index) const
{
    if (2 == in_index)
    {
        // Without an escape index 2 is out of range, just as GetChildCount says. Other indexes, 3
        // and above included, are left to the base.
        if (!HasEscapeCharacter())
        {
            SETHROW_INVALID_ARG(AE_LIKE_PREDICATE_UNIT);
        }
        return m_escapeCharacter.Get();
    }
    return AEBinaryExprT::GetChild(in_index);
}

void AELikePredicate::SetEscapeCharacter(SharedPtr<AEValueExpr> in_escape)
{
    if (in_escape.IsNull())
    {
        SETHROW_INVALID_ARG(AE_LIKE_PREDICATE_UNIT);
    }
    // An escape already held is not overwritten; to exchange it, call TakeEscapeCharacter first.
    if (HasEscapeCharacter())
    {
        SETHROW_INVALID_OPR(AE_LIKE_PREDICATE_UNIT, "SetEscapeCharacter");
    }
    m_escapeCharacter = std::move(in_escape);
    AEAttachOperand(m_escapeCharacter, this);
}

SharedPtr<AEValueExpr> AELikePredicate::TakeEscapeCharacter()
{
    if (!HasEscapeCharacter())
    {
        SETHROW_INVALID_OPR(AE_LIKE_PREDICATE_UNIT, "TakeEscapeCharacter");
    }
    // Gives the operand back to the caller and ends its tie to this node, which then counts two
    // children again.
    return AETakeOperand(m_escapeCharacter, this);
}

void AELikePredicate::InitializeMetadata(DSIExtDataEngineContext* in_context)
{
    TOLVA_ASSERT(in_context);
    const AEValueExpr& value = *GetLeftOperand();
    const AEValueExpr& pattern = *GetRightOperand();
    const SqlTypeMetadata& valueType = *value.GetMetadata();
    const SqlTypeMetadata& patternType = *pattern.GetMetadata();
    const ISupportedConversions* conversions = AEPredicateTyping::SupportedConversionsOf(in_context);
    // Both operands are checked before the handler is consulted, so a handler cannot admit an
    // operand that is neither character data nor convertible to CHAR.
    const tolva_int16 matchedValueType = AELikeOperandType(valueType, conversions);
    const tolva_int16 matchedPatternType = AELikeOperandType(patternType, conversions);
    AESemantics::ValidatePredicateOperands(matchedValueType, matchedPatternType, PS_NT_LIKE);

    ICoercionHandler& handler = AEPredicateTyping::CoercionHandlerOf(in_context);
    AutoPtr<DSIColumnMetadata> columnMetadata(value.GetColumnMetadata().Clone());
    AEMetadataUtils::CoerceColumnMetadata(SE_OP_LIKE, value.GetColumnMetadata(), pattern.GetColumnMetadata(),
                                          *columnMetadata);
    // The handler takes the escape's metadata by value or reference, not as an optional pointer,
    // so without an escape it receives a default-constructed one.
    DSIColumnMetadata escape;
    if (HasEscapeCharacter())
    {
        escape = m_escapeCharacter->GetColumnMetadata();
    }
    // The handler adjusts the object in place through a borrowed pointer; it stays owned here
    // until it is detached into the node below.
    handler.CoerceLikeColumnMetadata(value.GetColumnMetadata(), pattern.GetColumnMetadata(), escape,
                                     columnMetadata.Get());

    // The handler sees the operands' own types, not the matched ones: an INTEGER value is passed
    // as INTEGER even though it is matched as CHAR.
    AutoPtr<SqlTypeMetadata> type(
        handler.CoerceLikeType(valueType, patternType, value.GetColumnSize(), pattern.GetColumnSize()));
    // Null leaves the choice to the engine, which looks up the matched types, so a converted
    // operand enters the table as CHAR.
    if (type.IsNull())
    {
        // Both marked unsigned: no integer widening applies to a match.
        const tolva_int16 code =
            AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, matchedValueType, true, matchedPatternType, true);
        type = SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(code, false,
                                                                                                  TDW_BUFFER_OWNED);
    }
    // Both results are complete by now, so the node is never left with only one of them because a
    // step above failed.
    SetColumnMetadata(columnMetadata.Detach());
    SetMetadata(type.Detach());
}
