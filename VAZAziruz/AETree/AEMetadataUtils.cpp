// The rules that give the result of an operation its whole type.
#include "VAZAziruz/AETree/AEMetadataUtils.h"

#include "Support/NumberCast.h"
#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/AETree/AESemantics.h"
#include "VAZAziruz/AETree/AESqlTypesLookupTable.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <algorithm>
#include <limits>
#include <sqlext.h>

using namespace Tolva::DSI;
using namespace Tolva::Support;

namespace Tolva {
namespace VAZAziruz {

namespace {

// Given to the exceptions thrown here as the name of the place they come from.
const char* const METADATA_UTILS_UNIT = "AETree/AEMetadataUtils";

SqlDataTypeUtilities& MetadataTypeUtils()
{
    return *SingletonWrapperT<SqlDataTypeUtilities>::GetInstance();
}

// The set operators share their rules: a result value comes from one side or the other, so sizes
// take the larger operand instead of a sum.
bool IsSetOperator(SEOperatorID in_operator)
{
    return SE_OP_UNION == in_operator || SE_OP_EXCEPT == in_operator || SE_OP_INTERSECT == in_operator;
}

// Takes an int so that a sum is capped before it is narrowed to 16 bits. There is no lower bound:
// a negative value passes through unchanged.
tolva_int16 CapTo(int in_value, tolva_int16 in_cap)
{
    return static_cast<tolva_int16>(std::min<int>(in_value, in_cap));
}

// Whether the type's precision counts fractional seconds (at most 9).
bool HasFractionalPrecision(tolva_int16 in_sqlType)
{
    // Every type the utilities call an interval counts, whether or not it has a seconds field.
    switch (in_sqlType)
    {
    case SQL_TIME:
    case SQL_TYPE_TIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP: return true;
    default: return MetadataTypeUtils().IsIntervalType(in_sqlType);
    }
}

// The field an interval starts with: YEAR 0, MONTH 1, DAY 2, HOUR 3,
// MINUTE 4, SECOND 5.
int IntervalLeadingField(tolva_int16 in_sqlType)
{
    // ComparedLength only tests two of these numbers for equality. The default also catches types
    // that are not intervals, so the caller must check IsIntervalType first.
    switch (in_sqlType)
    {
    case SQL_INTERVAL_YEAR:
    case SQL_INTERVAL_YEAR_TO_MONTH: return 0;
    case SQL_INTERVAL_MONTH: return 1;
    case SQL_INTERVAL_DAY:
    case SQL_INTERVAL_DAY_TO_HOUR:
    case SQL_INTERVAL_DAY_TO_MINUTE:
    case SQL_INTERVAL_DAY_TO_SECOND: return 2;
    case SQL_INTERVAL_HOUR:
    case SQL_INTERVAL_HOUR_TO_MINUTE:
    case SQL_INTERVAL_HOUR_TO_SECOND: return 3;
    case SQL_INTERVAL_MINUTE:
    case SQL_INTERVAL_MINUTE_TO_SECOND: return 4;
    default: return 5;
    }
}

// The size in bytes of an operand of a binary comparison result.
tolva_unsigned_native ComparedByteSize(const SqlTypeMetadata& in_operand)
{
    // A character operand's length counts code units, so it is multiplied by the bytes in one:
    // length 10 in UTF-16 gives 20 bytes. Any other operand's length is used as it stands.
    const tolva_unsigned_native length = in_operand.GetLengthOrIntervalPrecision();
    if (!in_operand.IsAnyCharacterType())
    {
        return length;
    }
    return length * EncodingInfo::GetNumBytesInCodeUnit(in_operand.GetEncoding());
}

// Gives the length, or for an interval the leading precision, of a compared result. The result's
// type picks the rule, so it must be settled before the call.
tolva_unsigned_native ComparedLength(const SqlTypeMetadata& in_result, const SqlTypeMetadata& in_left,
                                     const SqlTypeMetadata& in_right)
{
    if (in_result.IsIntervalType())
    {
        // Leading precisions can be compared only when they count the same field. DAY with
        // precision 3 against DAY TO SECOND with precision 5 gives 5, while DAY against HOUR, or
        // an interval against a non-interval, gives 9.
        const bool sameLeadingField = in_left.IsIntervalType() && in_right.IsIntervalType() &&
                                      IntervalLeadingField(in_left.GetSqlType()) ==
                                          IntervalLeadingField(in_right.GetSqlType());
        return sameLeadingField
                   ? std::max(in_left.GetLengthOrIntervalPrecision(), in_right.GetLengthOrIntervalPrecision())
                   : 9;
    }
    if (in_result.IsBinaryType())
    {
        // One side may be text whose length is not in bytes, so both are converted before the
        // larger is taken.
        return std::max(ComparedByteSize(in_left), ComparedByteSize(in_right));
    }
    return std::max(in_left.GetLengthOrIntervalPrecision(), in_right.GetLengthOrIntervalPrecision());
}

// The precision an operand lends a compared result. A fractional-seconds
// precision comes only from operands that have one: the digits of a number
// or the length of a text would make TIME = 5 fail its precision check.
tolva_int16 ComparedPrecision(tolva_int16 in_resultType, const SqlTypeMetadata& in_operand)
{
    if (HasFractionalPrecision(in_resultType) && !HasFractionalPrecision(in_operand.GetSqlType()))
    {
        return 0;
    }
    return in_operand.GetPrecision();
}

// A negative octet length counts as 0; cast straight to the unsigned type it would become a huge
// size.
tolva_unsigned_native OctetsOf(const SqlTypeMetadata& in_operand)
{
    return static_cast<tolva_unsigned_native>(std::max<tolva_signed_native>(in_operand.GetOctetLength(), 0));
}

// The weaker promise wins: one nullable side makes the result nullable, even against an unknown
// one, and DSI_NO_NULLS needs both sides to promise it.
DSINullable CombinedNullable(DSINullable in_left, DSINullable in_right)
{
    if (DSI_NULLABLE == in_left || DSI_NULLABLE == in_right)
    {
        return DSI_NULLABLE;
    }
    if (DSI_NULLABLE_UNKNOWN == in_left || DSI_NULLABLE_UNKNOWN == in_right)
    {
        return DSI_NULLABLE_UNKNOWN;
    }
    return DSI_NO_NULLS;
}

// Read-only on either side decides first, then unknown; the result is DSI_WRITE only when neither
// side is one of those.
DSIColumnUpdatable CombinedUpdatable(DSIColumnUpdatable in_left, DSIColumnUpdatable in_right)
{
    if (DSI_READ_ONLY == in_left || DSI_READ_ONLY == in_right)
    {
        return DSI_READ_ONLY;
    }
    if (DSI_READWRITE_UNKNOWN == in_left || DSI_READWRITE_UNKNOWN == in_right)
    {
        return DSI_READWRITE_UNKNOWN;
    }
    return DSI_WRITE;
}

[[noreturn]] void ThrowIncompatibleCollations()
{
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INCOMP_COLLS)));
}

// Where a result's collation comes from.
enum CollationSource
{
    FROM_LEFT,
    FROM_RIGHT,
    // Two implicit collations that differ, or one against none.
    IN_CONFLICT
};

// The source names a side instead of holding a collation, so the caller can copy from that
// operand, or act on a conflict, after the decision is made.
struct CollationOutcome
{
    DSICollatingCoercibility m_coercibility;
    CollationSource m_source;
};

// Explicit outranks implicit, and implicit outranks coercible. A side with no collation conflicts
// with everything except an explicit one, which decides alone. Both m_collation pointers must be
// set, since equal ranks may compare them.
CollationOutcome CollationOf(const DSIColumnMetadata& in_left, const DSIColumnMetadata& in_right)
{
    const DSICollatingCoercibility left = in_left.m_collatingCoercibility;
    const DSICollatingCoercibility right = in_right.m_collatingCoercibility;
    const CollationOutcome conflict = {DSI_COLLATING_NONE, IN_CONFLICT};
    switch (left)
    {
    case DSI_COLLATING_COERCIBLE:
        if (DSI_COLLATING_NONE == right)
        {
            return conflict;
        }
        // A coercible left side yields to whatever rank the right has, so the result takes the
        // right's coercibility. With two coercible sides the left's collation is kept.
        return {right, (DSI_COLLATING_COERCIBLE == right) ? FROM_LEFT : FROM_RIGHT};
    case DSI_COLLATING_IMPLICIT:
        switch (right)
        {
        case DSI_COLLATING_COERCIBLE: return {DSI_COLLATING_IMPLICIT, FROM_LEFT};
        case DSI_COLLATING_IMPLICIT:
            if (in_left.m_collation->IsEqual(*in_right.m_collation))
            {
                return {DSI_COLLATING_IMPLICIT, FROM_LEFT};
            }
            return conflict;
        case DSI_COLLATING_EXPLICIT: return {DSI_COLLATING_EXPLICIT, FROM_RIGHT};
        default: return conflict;
        }
    case DSI_COLLATING_EXPLICIT:
        // Two explicit collations that differ throw for any operator, not only for a comparison,
        // because neither may be overridden.
        if (DSI_COLLATING_EXPLICIT == right && !in_left.m_collation->IsEqual(*in_right.m_collation))
        {
            ThrowIncompatibleCollations();
        }
        return {DSI_COLLATING_EXPLICIT, FROM_LEFT};
    default:
        // The left side has no collation here, so only an explicit right side can settle the
        // result; none against none is a conflict too.
        if (DSI_COLLATING_EXPLICIT == right)
        {
            return {DSI_COLLATING_EXPLICIT, FROM_RIGHT};
        }
        return conflict;
    }
}

} // namespace

// Works in int and caps at the end, so that no sum overflows 16 bits. For DECIMAL(10,2) and
// DECIMAL(8,4), before the cap: addition gives 8 + 4 + 1 = 13, multiplication 10 + 8 + 1 = 19,
// division 10 - 2 + 4 + 11 = 23, and a set operation 8 + 4 = 12.
tolva_int16 AEMetadataUtils::CalcPrecision(SEOperatorID in_operator, tolva_int16 in_leftPrecision,
                                           tolva_int16 in_rightPrecision, tolva_int16 in_leftScale,
                                           tolva_int16 in_rightScale)
{
    const int p1 = in_leftPrecision;
    const int p2 = in_rightPrecision;
    const int s1 = in_leftScale;
    const int s2 = in_rightScale;
    int precision = 0;
    switch (in_operator)
    {
    case SE_OP_ADD:
    // The larger count of integer digits plus the larger scale holds either operand in full; the
    // extra 1 is for a carry, as in 99 + 1 = 100. The set operators below do no arithmetic and
    // leave it out.
    case SE_OP_SUBTRACT: precision = std::max(p1 - s1, p2 - s2) + std::max(s1, s2) + 1; break;
    case SE_OP_MULTIPLY: precision = p1 + p2 + 1; break;
    // The last term is the uncapped scale that CalcScale gives a quotient, so the two formulas
    // must change together.
    case SE_OP_DIVIDE: precision = p1 - s1 + s2 + std::max(6, s1 + p2 + 1); break;
    case SE_OP_UNION:
    case SE_OP_EXCEPT:
    case SE_OP_INTERSECT: precision = std::max(p1 - s1, p2 - s2) + std::max(s1, s2); break;
    default: SETHROW_INVALID_ARG(METADATA_UTILS_UNIT);
    }
    return CapTo(precision, AE_MAX_EXACT_PRECISION);
}

// The left precision plays no part in any scale. For DECIMAL(10,2) and DECIMAL(8,4), before the
// cap: addition and the set operations give 4, multiplication 2 + 4 = 6, and division the larger
// of 6 and 2 + 8 + 1, which is 11.
tolva_int16 AEMetadataUtils::CalcScale(SEOperatorID in_operator, tolva_int16, tolva_int16 in_rightPrecision,
                                       tolva_int16 in_leftScale, tolva_int16 in_rightScale)
{
    const int s1 = in_leftScale;
    const int s2 = in_rightScale;
    int scale = 0;
    switch (in_operator)
    {
    case SE_OP_ADD:
    case SE_OP_SUBTRACT:
    case SE_OP_UNION:
    case SE_OP_EXCEPT:
    case SE_OP_INTERSECT: scale = std::max(s1, s2); break;
    case SE_OP_MULTIPLY: scale = s1 + s2; break;
    case SE_OP_DIVIDE: scale = std::max(6, s1 + in_rightPrecision + 1); break;
    default: SETHROW_INVALID_ARG(METADATA_UTILS_UNIT);
    }
    return CapTo(scale, AE_MAX_EXACT_SCALE);
}

// Only exact numeric results have the cap; for other types, such as timestamps, the larger
// precision is returned as it is.
tolva_int16 AEMetadataUtils::CalcComparePrecision(tolva_int16 in_resultType, tolva_int16 in_leftPrecision,
                                                  tolva_int16 in_rightPrecision)
{
    const tolva_int16 precision = std::max(in_leftPrecision, in_rightPrecision);
    return MetadataTypeUtils().IsExactNumericType(in_resultType) ? CapTo(precision, AE_MAX_EXACT_PRECISION)
                                                                  : precision;
}

// An exact numeric scale may not exceed the precision passed in, so that precision must be
// computed first: scales 2 and 7 with precision 5 give 5.
tolva_int16 AEMetadataUtils::CalcCompareScale(tolva_int16 in_resultType, tolva_int16 in_precision,
                                              tolva_int16 in_leftScale, tolva_int16 in_rightScale)
{
    const tolva_int16 scale = std::max(in_leftScale, in_rightScale);
    return MetadataTypeUtils().IsExactNumericType(in_resultType) ? CapTo(scale, in_precision) : scale;
}

// The larger of two precisions may still be too small when one operand has the integer digits and
// the other the scale. DECIMAL(10,0) against DECIMAL(5,4) starts at 10 but needs 10 + 4 = 14. The
// result never falls below in_precision unless the cap applies.
tolva_int16 AEMetadataUtils::CalcCompareExactPrecision(tolva_int16 in_precision, tolva_int16 in_scale,
                                                       tolva_int16 in_integerDigits)
{
    const tolva_int16 needed = static_cast<tolva_int16>(in_integerDigits + in_scale);
    return CapTo(std::max(in_precision, needed), AE_MAX_EXACT_PRECISION);
}

// DECIMAL(10,4) has 6 integer digits. A negative scale counts as 0, and a scale above the
// precision gives 0 digits, not a negative number.
tolva_int16 AEMetadataUtils::IntegerDigits(const SqlTypeMetadata& in_operand)
{
    return static_cast<tolva_int16>(std::max(0, in_operand.GetPrecision() - std::max<int>(0, in_operand.GetScale())));
}

// The operand sizes and the operator matter only for character and binary results. The other
// listed types have a fixed size, the sign matters only for SQL_BIGINT, and a type not listed
// gives 0 instead of throwing.
tolva_uint32 AEMetadataUtils::CalcColumnSize(tolva_int16 in_resultType, bool in_resultSigned, tolva_uint32 in_leftSize,
                                             tolva_uint32 in_rightSize, SEOperatorID in_operator)
{
    switch (in_resultType)
    {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
        if (SE_OP_ADD == in_operator)
        {
            // Saturates: a wrapped sum would cut the concatenation short.
            const tolva_uint64 sum = static_cast<tolva_uint64>(in_leftSize) + in_rightSize;
            return static_cast<tolva_uint32>(std::min<tolva_uint64>(sum, std::numeric_limits<tolva_uint32>::max()));
        }
        if (IsSetOperator(in_operator))
        {
            return std::max(in_leftSize, in_rightSize);
        }
        // This throw also ends the case: without it, control would run on into the binary types.
        SETHROW_INVALID_ARG(METADATA_UTILS_UNIT);
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        // Unlike text, binary accepts only the set operators here; SE_OP_ADD throws.
        if (IsSetOperator(in_operator))
        {
            return std::max(in_leftSize, in_rightSize);
        }
        SETHROW_INVALID_ARG(METADATA_UTILS_UNIT);
    case SQL_DECIMAL:
    case SQL_NUMERIC: return 19;
    case SQL_INTEGER:
    case SQL_REAL: return 4;
    case SQL_SMALLINT: return 2;
    case SQL_FLOAT:
    case SQL_DOUBLE: return 8;
    case SQL_DATE:
    case SQL_TYPE_DATE:
    case SQL_TIME:
    case SQL_TYPE_TIME: return 6;
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP: return 16;
    case SQL_GUID: return 36;
    case SQL_BIT:
    case SQL_TINYINT: return 1;
    case SQL_BIGINT: return in_resultSigned ? 20 : 19;
    default: return 0;
    }
}

// The result must already have its type, and also its encoding if it is text or its precision if
// it is exact numeric, because the octets are worked out from them. in_length is used only for
// text, and the operands are read only for binary.
void AEMetadataUtils::CalcOctetLength(SEOperatorID in_operator, tolva_unsigned_native in_length,
                                      const SqlTypeMetadata* in_left, const SqlTypeMetadata* in_right,
                                      SqlTypeMetadata* io_result)
{
    TOLVA_ASSERT(nullptr != in_left);
    TOLVA_ASSERT(nullptr != in_right);
    TOLVA_ASSERT(nullptr != io_result);
    const tolva_int16 type = io_result->GetSqlType();
    tolva_unsigned_native octets = 0;
    if (io_result->IsAnyCharacterType())
    {
        if (SE_OP_ADD != in_operator && !IsSetOperator(in_operator))
        {
            SETHROW_INVALID_ARG(METADATA_UTILS_UNIT);
        }
        const EncodingType encoding = io_result->GetEncoding();
        // The worst case for one character: the most code units a code point can take, times the
        // bytes in a unit. UTF-16 gives 2 * 2 = 4, so a length of 10 becomes 40 octets.
        const tolva_unsigned_native perCharacter =
            static_cast<tolva_unsigned_native>(EncodingInfo::GetMaxCodeUnitsInCodePoint(encoding)) *
            EncodingInfo::GetNumBytesInCodeUnit(encoding);
        // The length is stored signed, so the signed maximum is the limit. Dividing first tests
        // for overflow without performing the multiplication that could wrap.
        const tolva_unsigned_native most = std::numeric_limits<tolva_signed_native>::max();
        octets = (in_length > most / perCharacter) ? most : in_length * perCharacter;
    }
    else if (io_result->IsBinaryType())
    {
        const tolva_unsigned_native left = OctetsOf(*in_left);
        const tolva_unsigned_native right = OctetsOf(*in_right);
        // A set operation passes on a value from one side, so the larger is enough; any other
        // operator is sized for both values joined.
        octets = IsSetOperator(in_operator) ? std::max(left, right) : left + right;
    }
    else if (io_result->IsExactNumericType())
    {
        octets = static_cast<tolva_unsigned_native>(io_result->GetPrecision() + 2);
    }
    else if (io_result->IsIntervalType())
    {
        octets = 34;
    }
    else
    {
        switch (type)
        {
        case SQL_INTEGER:
        case SQL_REAL: octets = 4; break;
        case SQL_SMALLINT: octets = 2; break;
        case SQL_FLOAT:
        case SQL_DOUBLE: octets = 8; break;
        case SQL_DATE:
        case SQL_TYPE_DATE:
        case SQL_TIME:
        case SQL_TYPE_TIME: octets = 6; break;
        case SQL_TIMESTAMP:
        case SQL_TYPE_TIMESTAMP:
        case SQL_GUID: octets = 16; break;
        case SQL_BIT:
        case SQL_TINYINT: octets = 1; break;
        case SQL_BIGINT: octets = 20; break;
        default:
        {
            std::vector<tolva_wstring> params = SESourcePosition(METADATA_UTILS_UNIT, __LINE__);
            // The type's name goes in front of the source position, making it the first parameter
            // of the message.
            params.insert(params.begin(), MetadataTypeUtils().GetStringForSqlType(type));
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SQL_TYPE), params));
        }
        }
    }
    // Reached only when a size was found, so a throw above leaves the result's octet length as it
    // was.
    io_result->SetOctetLength(static_cast<tolva_signed_native>(octets));
}

// Builds the type in which two operands are compared: check the pair, choose the SQL type, create
// it, then fill in precision, scale and length. The operands are only read, and the caller
// receives the new type in its holder.
AEMetadataUtils::TypeHolder AEMetadataUtils::CoerceComparisonType(const SqlTypeMetadata* in_left,
                                                                  const SqlTypeMetadata* in_right,
                                                                  bool in_leftIsCharLiteral, bool in_rightIsCharLiteral)
{
    TOLVA_ASSERT(nullptr != in_left);
    TOLVA_ASSERT(nullptr != in_right);
    // Any comparison: only LIKE asks more of its operands.
    AESemantics::ValidatePredicateOperands(in_left->GetSqlType(), in_right->GetSqlType(), PS_NT_EQUALS_OP);

    tolva_int16 type = 0;
    // When exactly one side is a character literal, the other side's type decides, so a DATE
    // column against a quoted date compares as DATE. With two literals or none, the lookup table
    // chooses.
    if (in_leftIsCharLiteral != in_rightIsCharLiteral)
    {
        type = in_leftIsCharLiteral ? in_right->GetSqlType() : in_left->GetSqlType();
    }
    else
    {
        type = AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, in_left, in_right);
    }
    TypeHolder result =
        CreateType(type, AEUtils::IsCoercedTypeUnsigned(type, in_left->IsUnsigned(), in_right->IsUnsigned()));
    // An approximate numeric type without a user data type is returned as created; the precision,
    // scale and length rules below do not apply to it.
    if (result->IsApproximateNumericType() && 0 == result->GetUserDataType())
    {
        return result;
    }
    tolva_int16 precision = CalcComparePrecision(type, ComparedPrecision(type, *in_left),
                                                 ComparedPrecision(type, *in_right));
    tolva_int16 scale = CalcCompareScale(type, precision, in_left->GetScale(), in_right->GetScale());
    if (MetadataTypeUtils().IsExactNumericType(type))
    {
        // The first pass took the larger precision, which may not hold the integer digits of one
        // side together with the scale of the other. DECIMAL(10,0) against DECIMAL(5,4) goes from
        // 10 to 14 here.
        precision = CalcCompareExactPrecision(precision, std::max(in_left->GetScale(), in_right->GetScale()),
                                              std::max(IntegerDigits(*in_left), IntegerDigits(*in_right)));
        // The scale is limited by the precision, which may just have grown, so it is worked out
        // again.
        scale = CalcCompareScale(type, precision, in_left->GetScale(), in_right->GetScale());
    }
    result->SetPrecision(precision);
    result->SetScale(scale);
    result->SetLengthOrIntervalPrecision(ComparedLength(*result, *in_left, *in_right));
    return result;
}

// Merges the column attributes of two operands. Case sensitivity and auto-unique hold if either
// side has them; the other attributes follow their own combining rules.
void AEMetadataUtils::CoerceColumnMetadata(SEOperatorID in_operator, const DSIColumnMetadata& in_left,
                                           const DSIColumnMetadata& in_right, DSIColumnMetadata& io_result)
{
    // Read everything first: io_result may be an operand.
    const bool caseSensitive = in_left.m_caseSensitive || in_right.m_caseSensitive;
    const bool autoUnique = in_left.m_autoUnique || in_right.m_autoUnique;
    const DSINullable nullable = CombinedNullable(in_left.m_nullable, in_right.m_nullable);
    // Takes the enumerator with the lower value, so the outcome depends on the order in which
    // DSIColumnSearchable declares them.
    const DSIColumnSearchable searchable = std::min(in_left.m_searchable, in_right.m_searchable);
    const DSIColumnUpdatable updatable = CombinedUpdatable(in_left.m_updatable, in_right.m_updatable);
    // This call can throw, and does so before writing anything. Making it ahead of the assignments
    // leaves io_result unchanged on failure.
    CoerceCollationMetadata(in_operator, in_left, in_right, io_result);
    io_result.m_caseSensitive = caseSensitive;
    io_result.m_autoUnique = autoUnique;
    io_result.m_nullable = nullable;
    io_result.m_searchable = searchable;
    io_result.m_updatable = updatable;
}

// Both operands must carry a collation; a null one throws. io_result may be one of the operands,
// because the outcome is held in a local before anything is written.
void AEMetadataUtils::CoerceCollationMetadata(SEOperatorID in_operator, const DSIColumnMetadata& in_left,
                                              const DSIColumnMetadata& in_right, DSIColumnMetadata& io_result)
{
    if (in_left.m_collation.IsNull() || in_right.m_collation.IsNull())
    {
        SETHROW_INVALID_ARG(METADATA_UTILS_UNIT);
    }
    const CollationOutcome outcome = CollationOf(in_left, in_right);
    if (IN_CONFLICT == outcome.m_source)
    {
        // A comparison cannot be carried out without a single collation, so a conflict is an error
        // there. Other operators go on with the default collation marked DSI_COLLATING_NONE, which
        // conflicts again later unless it meets an explicit one.
        if (SE_OP_COMPARE == in_operator)
        {
            ThrowIncompatibleCollations();
        }
        io_result.m_collation = DSIColumnMetadata::GetDefaultCollation();
        io_result.m_collatingCoercibility = DSI_COLLATING_NONE;
        return;
    }
    const DSIColumnMetadata& source = (FROM_LEFT == outcome.m_source) ? in_left : in_right;
    // When io_result is itself the source, it already holds the right collation and only the
    // coercibility needs setting.
    if (&source != &io_result)
    {
        io_result.m_collation = source.m_collation;
    }
    io_result.m_collatingCoercibility = outcome.m_coercibility;
}

// Gives the type for a sum over one integer or bit operand; any other type throws. The operand
// stands on both sides of the addition table, as if a value were added to another of its own type.
AEMetadataUtils::TypeHolder AEMetadataUtils::CoerceIntegerSumType(const SqlTypeMetadata& in_operand)
{
    const tolva_int16 operandType = in_operand.GetSqlType();
    if (!in_operand.IsIntegerType() && SQL_BIT != operandType)
    {
        SETHROW_INVALID_ARG(METADATA_UTILS_UNIT);
    }
    const bool isUnsigned = in_operand.IsUnsigned();
    const tolva_int16 type = AESqlTypesLookupTable::GetEntry(AE_LTC_ADD, &in_operand, &in_operand);
    // The unsigned flag survives only in a SQL_BIGINT result; any other result type is created
    // signed.
    TypeHolder result = CreateType(type, SQL_BIGINT == type && isUnsigned);
    tolva_unsigned_native length = CalcColumnSize(type, !isUnsigned, 0, 0, SE_OP_ADD);
    if (result->IsExactNumericType())
    {
        // The number of rows to be added is not known from the type, so an exact result gets the
        // widest precision, with no fraction since the inputs are whole numbers. This length
        // replaces the one from CalcColumnSize.
        result->SetPrecision(AE_MAX_EXACT_PRECISION);
        result->SetScale(0);
        length = AE_MAX_EXACT_PRECISION;
    }
    result->SetLengthOrIntervalPrecision(length);
    // Must follow SetPrecision, because an exact numeric type's octets are its precision plus 2.
    CalcOctetLength(SE_OP_ADD, length, &in_operand, &in_operand, result.Get());
    return result;
}

AEMetadataUtils::TypeHolder AEMetadataUtils::CreateType(tolva_int16 in_sqlType, bool in_isUnsigned)
{
    return TypeHolder(SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(
        in_sqlType, in_isUnsigned, TDW_BUFFER_OWNED));
}

tolva_uint32 AEMetadataUtils::ColumnSizeOfLength(const SqlTypeMetadata& in_metadata)
{
    // A length that does not fit in 32 bits throws instead of being cut to a smaller one.
    const tolva_uint32 length = tolva_number_cast_throw<tolva_uint32>(in_metadata.GetLengthOrIntervalPrecision(),
                                                                      __func__, __FILE__, __LINE__);
    return in_metadata.GetColumnSize(length);
}

// True only if every listed property matches. Collations are compared by pointer, so two separate
// objects count as different even when IsEqual would accept them. Searchable, updatable,
// auto-unique and the octet length are not looked at, so a difference there goes unnoticed.
bool AEMetadataUtils::IsSameTyping(const SqlTypeMetadata& in_type, const DSIColumnMetadata& in_description,
                                   const SqlTypeMetadata& in_otherType, const DSIColumnMetadata& in_otherDescription)
{
    return (in_type.GetSqlType() == in_otherType.GetSqlType()) && (in_type.IsUnsigned() == in_otherType.IsUnsigned()) &&
           (in_type.GetLengthOrIntervalPrecision() == in_otherType.GetLengthOrIntervalPrecision()) &&
           (in_type.GetPrecision() == in_otherType.GetPrecision()) && (in_type.GetScale() == in_otherType.GetScale()) &&
           (in_type.GetIntervalCode() == in_otherType.GetIntervalCode()) &&
           (in_type.GetStoredColumnSize() == in_otherType.GetStoredColumnSize()) &&
           (in_type.GetStoredDisplaySize() == in_otherType.GetStoredDisplaySize()) &&
           (in_type.IsWideType() == in_otherType.IsWideType()) &&
           (in_description.m_charOrBinarySize == in_otherDescription.m_charOrBinarySize) &&
           (in_description.m_nullable == in_otherDescription.m_nullable) &&
           (in_description.m_caseSensitive == in_otherDescription.m_caseSensitive) &&
           (in_description.m_collatingCoercibility == in_otherDescription.m_collatingCoercibility) &&
           (in_description.m_collation.Get() == in_otherDescription.m_collation.Get());
}

} // namespace VAZAziruz
} // namespace Tolva
