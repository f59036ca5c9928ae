// What the typed predicates share while they work out the type their operands are compared in.
#include "VAZAziruz/AETree/Boolean/AEPredicateTyping.h"

#include "Support/NumberCast.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "VAZAziruz/AEBuilder/AEInvalidAetException.h"
#include "VAZAziruz/AETree/AEMetadataUtils.h"
#include "VAZAziruz/AETree/AESemantics.h"
#include "VAZAziruz/AETree/AESqlTypesLookupTable.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/ICoercionHandler.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <algorithm>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Works out the one type in which a predicate compares its operands. FoldCandidates reduces a list
// of columns to a type, a sign and a source column; CreateFoldedType builds the type metadata from
// the left operand and the same columns; CoerceComparedColumnMetadata then carries its length into
// the column metadata. The check methods return nothing and throw when the operands do not fit
// together. No state is kept between calls, and both fold methods need at least one candidate.
const char AE_PREDICATE_TYPING_UNIT[] = "AETree/Boolean/AEPredicateTyping";

DSIExtCustomBehaviorProvider& AEProviderOf(DSIExtDataEngineContext* in_context)
{
    TOLVA_ASSERT(in_context);
    DSIExtCustomBehaviorProvider* provider = in_context->GetCustomBehaviorProvider();
    TOLVA_ASSERT(provider);
    return *provider;
}

} // namespace

ICoercionHandler& AEPredicateTyping::CoercionHandlerOf(DSIExtDataEngineContext* in_context)
{
    ICoercionHandler* handler = AEProviderOf(in_context).GetCoercionHandler();
    TOLVA_ASSERT(handler);
    return *handler;
}

// Unlike the coercion handler, this pointer is passed on without an assertion, so a caller cannot
// take it as set.
ISupportedConversions* AEPredicateTyping::SupportedConversionsOf(DSIExtDataEngineContext* in_context)
{
    return AEProviderOf(in_context).GetSupportedConversions();
}

void AEPredicateTyping::CheckRowDegrees(size_t in_leftCount, size_t in_rightCount)
{
    if (in_leftCount != in_rightCount)
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_VALUE_IN_VALUE_LIST)));
    }
}

void AEPredicateTyping::CheckOperandsConvert(DSIExtDataEngineContext* in_context, tolva_int16 in_comparedType,
                                             bool in_comparedUnsigned,
                                             const std::vector<const SqlTypeMetadata*>& in_operandTypes)
{
    TOLVA_ASSERT(in_context);
    SqlDataTypeUtilities& types = in_context->GetSqlDataTypeUtilities();
    const SqlConverterFactory& converters = in_context->GetSqlConverterFactory();
    // The utilities ask whether the type is signed, while the metadata and the flag here say
    // whether it is unsigned, hence the negation in both lookups.
    const TDWType compared = types.GetTDWTypeForSQLType(in_comparedType, !in_comparedUnsigned);
    // Without a wrapper type for the compared type there is nothing to ask the converter factory
    // about, so no operand is checked.
    if (TDW_SQL_NOTYPE == compared)
    {
        return;
    }
    for (const SqlTypeMetadata* operand : in_operandTypes)
    {
        const TDWType source = types.GetTDWTypeForSQLType(operand->GetSqlType(), !operand->IsUnsigned());
        // An operand already of the compared type needs no converter, so the factory is not asked.
        // Signedness takes part in the lookup: a signed and an unsigned operand of one SQL type
        // may map to different wrapper types and then do need a conversion.
        if ((source != compared) && (TDW_SQL_NOTYPE != source) && !converters.CanConvert(source, compared))
        {
            std::vector<tolva_wstring> parameters;
            // The order matters to the message: the operand's own type first, then the type it
            // should have become.
            parameters.push_back(types.GetStringForSqlType(operand->GetSqlType()));
            parameters.push_back(types.GetStringForSqlType(in_comparedType));
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INCOMPATIBLE_TYPE_IN_PREDICATE), parameters));
        }
    }
}

AERelationalExpr& AEPredicateTyping::SubQueryRelationOf(AENode& in_subQuery)
{
    // A node without children yields null here, so the three malformed shapes (no child, a child
    // that is no relation, a relation without columns) end in the same throw. The relation test
    // must come before GetAsRelationalExpr is used.
    AENode* relation = (in_subQuery.GetChildCount() > 0) ? in_subQuery.GetChild(0) : nullptr;
    if ((nullptr == relation) || !relation->IsRelationalExpr() ||
        (0 == relation->GetAsRelationalExpr()->GetColumnCount()))
    {
        AETHROW_INVALID_AET(AE_PREDICATE_TYPING_UNIT);
    }
    return *relation->GetAsRelationalExpr();
}

std::vector<IColumn*> AEPredicateTyping::ColumnsOf(const AERelationalExpr& in_relation)
{
    std::vector<IColumn*> columns;
    const tolva_uint16 count = in_relation.GetColumnCount();
    columns.reserve(count);
    for (tolva_uint16 i = 0; i < count; ++i)
    {
        columns.push_back(in_relation.GetColumn(i));
    }
    return columns;
}

// Runs once over the list, comparing each candidate with the winner so far, not with its
// neighbour. With types A, B, A, where B takes precedence over A, the fold starts at A with source
// 0, moves to B with source 1 and stays there. A single candidate is returned as it is, without a
// lookup.
AEPredicateTyping::CandidateFold AEPredicateTyping::FoldCandidates(const std::vector<IColumn*>& in_candidates)
{
    TOLVA_ASSERT(!in_candidates.empty());
    const SqlTypeMetadata& first = *in_candidates[0]->GetMetadata();
    CandidateFold fold = {first.GetSqlType(), first.IsUnsigned(), 0};
    for (size_t i = 1; i < in_candidates.size(); ++i)
    {
        const SqlTypeMetadata& candidate = *in_candidates[i]->GetMetadata();
        // The candidates are compared in one type: two that cannot be
        // compared refuse the list (4041), as they would beside a typed
        // left value; a NULL on the left does not make them comparable.
        AESemantics::ValidatePredicateOperands(fold.m_type, candidate.GetSqlType(), PS_NT_COUNT_OF_TYPES);
        // The entry itself is not used; the call is made because the lookup throws for a pair it
        // cannot compare.
        AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, fold.m_type, fold.m_isUnsigned, candidate.GetSqlType(),
                                        candidate.IsUnsigned());
        const tolva_int16 winner = AEUtils::ComputeTypeUsingPrecedence(fold.m_type, candidate.GetSqlType());
        // Compared before m_type is overwritten below. On a tie the earlier candidate stays the
        // source, so its column metadata is the one used.
        if (winner != fold.m_type)
        {
            fold.m_source = i;
        }
        // One signed candidate makes the whole fold signed, and later unsigned ones cannot turn it
        // back.
        fold.m_isUnsigned = fold.m_isUnsigned && candidate.IsUnsigned();
        fold.m_type = winner;
    }
    return fold;
}

AutoPtr<SqlTypeMetadata> AEPredicateTyping::CreateFoldedType(tolva_int16 in_code, const SqlTypeMetadata& in_left,
                                                            bool in_rightUnsigned,
                                                            const std::vector<IColumn*>& in_candidates)
{
    TOLVA_ASSERT(!in_candidates.empty());
    AutoPtr<SqlTypeMetadata> type(SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(
        in_code, AEUtils::IsCoercedTypeUnsigned(in_code, in_left.IsUnsigned(), in_rightUnsigned), TDW_BUFFER_OWNED));
    // An approximate numeric type keeps the precision, scale and length the factory gave it. A
    // type with a non-zero user data type goes through the fold below even when it is approximate.
    if ((0 == type->GetUserDataType()) && type->IsApproximateNumericType())
    {
        return type;
    }
    const SqlTypeMetadata& first = *in_candidates[0]->GetMetadata();
    tolva_int16 precision = first.GetPrecision();
    // The length starts with the left operand already included, whereas precision and scale take
    // the left operand in last, after the loops.
    tolva_unsigned_native length = std::max(in_left.GetLengthOrIntervalPrecision(), first.GetLengthOrIntervalPrecision());
    for (size_t i = 1; i < in_candidates.size(); ++i)
    {
        const SqlTypeMetadata& candidate = *in_candidates[i]->GetMetadata();
        precision = AEMetadataUtils::CalcComparePrecision(in_code, candidate.GetPrecision(), precision);
        length = std::max(length, candidate.GetLengthOrIntervalPrecision());
    }
    precision = AEMetadataUtils::CalcComparePrecision(in_code, in_left.GetPrecision(), precision);
    // Scale needs a second pass because CalcCompareScale takes the final precision, which is known
    // only once the left operand has been folded in.
    tolva_int16 scale = first.GetScale();
    for (size_t i = 1; i < in_candidates.size(); ++i)
    {
        scale = AEMetadataUtils::CalcCompareScale(in_code, precision, in_candidates[i]->GetMetadata()->GetScale(), scale);
    }
    scale = AEMetadataUtils::CalcCompareScale(in_code, precision, in_left.GetScale(), scale);
    // Folding pair by pair can lose sight of an operand with many integer digits beside another
    // with a large scale, so exact types are measured again over all operands. With 8 integer
    // digits and scale 2 on the left, and 2 integer digits and scale 6 in the one candidate,
    // digits becomes 8 and widest 6, each from a different operand.
    if (type->IsExactNumericType())
    {
        tolva_int16 digits = AEMetadataUtils::IntegerDigits(in_left);
        tolva_int16 widest = in_left.GetScale();
        for (IColumn* candidate : in_candidates)
        {
            digits = std::max(digits, AEMetadataUtils::IntegerDigits(*candidate->GetMetadata()));
            widest = std::max(widest, candidate->GetMetadata()->GetScale());
        }
        precision = AEMetadataUtils::CalcCompareExactPrecision(precision, widest, digits);
        // The precision may just have changed, so the scale is worked out again from it.
        scale = AEMetadataUtils::CalcCompareScale(in_code, precision, widest, scale);
    }
    type->SetPrecision(precision);
    type->SetScale(scale);
    type->SetLengthOrIntervalPrecision(length);
    return type;
}

void AEPredicateTyping::CoerceComparedColumnMetadata(ICoercionHandler& in_handler, const DSIColumnMetadata& in_left,
                                                     const DSIColumnMetadata& in_source, const SqlTypeMetadata& in_type,
                                                     DSIColumnMetadata& io_result)
{
    // Set first, so that the column metadata rule and the handler both see the new size. If the
    // length does not fit 32 bits the cast throws before io_result is touched.
    io_result.m_charOrBinarySize =
        tolva_number_cast_throw<tolva_uint32>(in_type.GetLengthOrIntervalPrecision(), __func__, __FILE__, __LINE__);
    AEMetadataUtils::CoerceColumnMetadata(SE_OP_COMPARE, in_left, in_source, io_result);
    // The handler comes last and can therefore override what the common rule has set.
    in_handler.CoerceOtherColumnMetadata(in_left, in_source, io_result);
}
