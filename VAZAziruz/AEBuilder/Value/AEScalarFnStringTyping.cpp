// The typing of the string functions and of the functions whose result
// follows their arguments' types: the result type, the column description
// of a text result and the type each argument is converted to.
#include "VAZAziruz/AEBuilder/Value/AEScalarFnMetadataFactory.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "Support/NumberCast.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "VAZAziruz/AEBuilder/Value/AEScalarFnArguments.h"
#include "VAZAziruz/AETree/AEMetadataUtils.h"
#include "VAZAziruz/AETree/AESqlTypesLookupTable.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/ICoercionHandler.h"
#include "VAZAziruz/DSIExt/SEEnumStrings.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEStringConstants.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <sqlext.h>

#include <algorithm>
#include <limits>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Fills the three outputs of one function call: the result type, the column description of a text
// result and the type each argument is converted to. A method reads the types and lengths of its
// arguments, settles one type code where several texts meet, and appends the expected types in the
// order of the arguments, which is how they are matched to their positions. The coercion handler
// is asked first, and its null answer leads to the lookup table or a fixed rule. Literal arguments
// can narrow a length or a fraction; otherwise the widest assumption holds. Lengths pass through
// bounded arithmetic and a checked narrowing before they reach a column.
const char AE_FN_STRING_TYPING_UNIT[] = "AEBuilder/Value/AEScalarFnMetadataFactory";

// The length of a short string result of REPEAT and REPLACE, and of the
// longest string any result may declare.
const tolva_unsigned_native AE_FN_STRING_RESULT = 4096;
// This is 2^31 - 1, so a length held to it always fits the 32 bits of a column's size and passes
// AENarrowLength.
const tolva_unsigned_native AE_FN_LONGEST_STRING = 2147483647;
// The length of the result of SPACE for counts up to it.
const tolva_unsigned_native AE_FN_SPACE_RESULT = 256;

// Binary types are not included; callers that treat bytes like text, as MakeConcat and MakeIfNull
// do, test for them separately.
bool AEIsAnyCharacter(const SqlTypeMetadata& in_type)
{
    return in_type.IsCharacterType() || in_type.IsWideCharacterType();
}

// Takes a bare type code, for the places where the code is at hand without its metadata object.
bool AEIsWideCode(tolva_int16 in_type)
{
    return (SQL_WCHAR == in_type) || (SQL_WVARCHAR == in_type) || (SQL_WLONGVARCHAR == in_type);
}

// A column's size has 32 bits while a native length may have more. The checked cast raises an
// error on a length that does not fit, where a plain cast would cut it silently.
tolva_uint32 AENarrowLength(tolva_unsigned_native in_length)
{
    return tolva_number_cast_throw<tolva_uint32>(in_length, __func__, __FILE__, __LINE__);
}

// a * b, held at the longest string a result may declare.
tolva_unsigned_native AEBoundedProduct(tolva_unsigned_native in_left, tolva_unsigned_native in_right)
{
    // The test divides instead of multiplying, so that the product cannot wrap before it is
    // compared. For 1000000 times 4096 the limit is 2147483647 / 4096 = 524287, which 1000000
    // exceeds, so the longest string is returned. The test for zero keeps the division defined; a
    // zero factor then gives 0 below.
    if ((0 != in_right) && (in_left > AE_FN_LONGEST_STRING / in_right))
    {
        return AE_FN_LONGEST_STRING;
    }
    return std::min(in_left * in_right, AE_FN_LONGEST_STRING);
}

// The value of an integer literal argument when its text is one; the
// checks report a text that is not, so the typing only declines to use it.
bool AEReadCount(AEValueExpr* in_argument, tolva_int64& out_count)
{
    // An argument that is not directly a literal has no value yet while the call is typed. Callers
    // answer false with the longest string.
    if (!HasDirectLiteralChild(in_argument))
    {
        return false;
    }
    try
    {
        // An error on a text that is no integer is caught below and becomes false, so typing goes
        // on with the longest length. Callers must go by the returned flag, not by the count.
        out_count = GetIntegerLiteralValue(in_argument);
        return true;
    }
    catch (const ErrorException&)
    {
        return false;
    }
}

// The number of characters of a literal argument's text, when the
// argument is a character literal.
bool AEReadLiteralLength(AEValueExpr* in_argument, tolva_unsigned_native& out_length)
{
    bool isNegated = false;
    const AELiteral* literal = GetDirectLiteral(in_argument, isNegated);
    // A negated literal is declined along with numbers and other literal kinds, because only a
    // plain character literal has a text whose length can be relied on.
    if ((nullptr == literal) || isNegated || (PS_LITERAL_CHARSTR != literal->GetLiteralType()))
    {
        return false;
    }
    out_length = static_cast<tolva_unsigned_native>(literal->GetLiteralValue().GetLength());
    return true;
}

// The characters after the first (or the last) full stop of the text; 0
// without one.
tolva_int16 AEDigitsAfterPoint(const tolva_wstring& in_text, bool in_fromLast)
{
    const tolva_int32 length = in_text.GetLength();
    tolva_int32 point = -1;
    // The loop stops at the first full stop, or runs on so that the last one wins. In "1.5.25" the
    // first stop is at index 1 and leaves 4 characters, the last is at index 3 and leaves 2.
    for (tolva_int32 i = 0; i < length; ++i)
    {
        if (L'.' == in_text.CharAt(i))
        {
            point = i;
            if (!in_fromLast)
            {
                break;
            }
        }
    }
    // For "12:30:05.123" the length is 12 and the stop is at index 8, so the result is 12 - 8 - 1
    // = 3. A text that ends in its full stop gives 0, as does one without any.
    return (point < 0) ? 0 : tolva_number_cast_throw<tolva_int16>(length - point - 1, __func__, __FILE__, __LINE__);
}

} // namespace

// The result takes the type code and the length of the first argument, whatever the counts or
// positions say: LEFT of a VARCHAR(20) is declared with length 20 even when it asks for 3
// characters.
void AEScalarFnMetadataFactory::MakeShapeKeepingString(SEScalarFnID in_id, AEValueList* in_arguments,
                                                       Outputs& io_outputs)
{
    // The two SUBSTRING ids share one name and differ only in their count. Ids that reach the
    // default, LCASE and LOWER among them, are not counted here.
    switch (in_id)
    {
    case SE_FN_LTRIM: CheckNumArgs(in_arguments, 1, SE_LTRIM_STR); break;
    case SE_FN_RTRIM: CheckNumArgs(in_arguments, 1, SE_RTRIM_STR); break;
    case SE_FN_LEFT: CheckNumArgs(in_arguments, 2, SE_LEFT_STR); break;
    case SE_FN_RIGHT: CheckNumArgs(in_arguments, 2, SE_RIGHT_STR); break;
    case SE_FN_SUBSTRING2: CheckNumArgs(in_arguments, 2, SE_SUBSTRING_STR); break;
    case SE_FN_SUBSTRING3: CheckNumArgs(in_arguments, 3, SE_SUBSTRING_STR); break;
    default: break;
    }
    AEValueExpr* argument = AEArgument(in_arguments, 1);
    const AETypeAndLength first = GetTypeAndLength(argument);
    const bool isLowerCase = (SE_FN_LCASE == in_id) || (SE_FN_LOWER == in_id);
    // For LCASE and LOWER a parameter is given a fixed type: result, column and expected argument
    // all become a CHAR of 255, so that the three agree. Other functions go on with what
    // GetTypeAndLength reports for it.
    if (isLowerCase && (AE_NT_VX_PARAMETER == argument->GetNodeType()))
    {
        io_outputs.m_result = CreateStringMetadata(SQL_CHAR, 255);
        io_outputs.m_column = AECreateCoercibleColumnMetadata(255);
        io_outputs.Expect(CreateStringMetadata(SQL_CHAR, 255));
        return;
    }
    io_outputs.m_result = CreateStringMetadata(first.m_type, first.m_length);
    // The column is a copy because its size is changed on the next line, and the argument's own
    // description must stay as it is.
    io_outputs.m_column = ColumnHolder(GetOperandColumnMetadata(argument).Clone());
    io_outputs.m_column->m_charOrBinarySize = AENarrowLength(first.m_length);
    io_outputs.Expect(CreateStringMetadata(first.m_type, isLowerCase ? 256 : first.m_length));
    // The number of integer arguments after the text: two for the three-argument SUBSTRING, one
    // for LEFT, RIGHT and the two-argument SUBSTRING, none for the rest. With the text itself this
    // must add up to the counts checked above.
    const size_t positions = (SE_FN_SUBSTRING3 == in_id) ? 2
                             : ((SE_FN_LEFT == in_id) || (SE_FN_RIGHT == in_id) || (SE_FN_SUBSTRING2 == in_id)) ? 1
                                                                                                               : 0;
    for (size_t i = 0; i < positions; ++i)
    {
        io_outputs.Expect(AECreateType(SQL_INTEGER));
    }
}

void AEScalarFnMetadataFactory::MakeRepeat(AEValueList* in_arguments, Outputs& io_outputs)
{
    CheckNumArgs(in_arguments, 2, SE_REPEAT_STR);
    AEValueExpr* argument = AEArgument(in_arguments, 1);
    const AETypeAndLength first = GetTypeAndLength(argument);
    // The result is as long as the string times the count: short only when
    // that is known to fit, whatever the count turns out to be otherwise.
    tolva_int64 count = 0;
    // A negative count is raised to 0 before the cast, since as an unsigned number it would become
    // huge and force the longest length.
    const tolva_unsigned_native longest =
        AEReadCount(AEArgument(in_arguments, 2), count)
            ? AEBoundedProduct(first.m_length, static_cast<tolva_unsigned_native>(std::max<tolva_int64>(count, 0)))
            : AE_FN_LONGEST_STRING;
    // Only two lengths are ever declared. A text of length 10 repeated 5 times needs 50 and is
    // declared with 4096; repeated 500 times it needs 5000 and is declared with the longest
    // length.
    const tolva_unsigned_native length = (longest <= AE_FN_STRING_RESULT) ? AE_FN_STRING_RESULT : AE_FN_LONGEST_STRING;
    io_outputs.m_result = CreateStringMetadata(first.m_type, length);
    io_outputs.m_column = ColumnHolder(GetOperandColumnMetadata(argument).Clone());
    io_outputs.m_column->m_charOrBinarySize = AENarrowLength(length);
    io_outputs.Expect(CreateStringMetadata(first.m_type, first.m_length));
    io_outputs.Expect(AECreateType(SQL_INTEGER));
}

void AEScalarFnMetadataFactory::MakeSpace(AEValueList* in_arguments, Outputs& io_outputs)
{
    // As many blanks as the count asks: a count that is no literal may ask
    // for the longest string.
    tolva_unsigned_native length = AE_FN_LONGEST_STRING;
    tolva_int64 count = 0;
    // The count of arguments is tested without raising an error: with any other number of
    // arguments the literal is not read and the longest length stands.
    if ((1 == AEArgumentCount(in_arguments)) && AEReadCount(AEArgument(in_arguments, 1), count))
    {
        // The count is held between 256 and the longest string: a literal 10 gives 256, 1000 gives
        // 1000, and -3 is first raised to 0 and gives 256.
        length = std::max(AE_FN_SPACE_RESULT, std::min(static_cast<tolva_unsigned_native>(std::max<tolva_int64>(count, 0)),
                                                       AE_FN_LONGEST_STRING));
    }
    io_outputs.m_result = CreateStringMetadata(SQL_WCHAR, length);
    io_outputs.m_column = AECreateCoercibleColumnMetadata(0);
    io_outputs.Expect(AECreateType(SQL_INTEGER));
}

void AEScalarFnMetadataFactory::MakeConcat(AEValueList* in_arguments, Outputs& io_outputs)
{
    CheckNumArgs(in_arguments, 2, SE_CONCAT_STR);
    AEValueExpr* first = AEArgument(in_arguments, 1);
    AEValueExpr* second = AEArgument(in_arguments, 2);
    const AETypeAndLength left = GetTypeAndLength(first);
    const AETypeAndLength right = GetTypeAndLength(second);
    const AEArgumentType leftType(first);
    const AEArgumentType rightType(second);
    // A value that is no text counts with the length of its text.
    const auto textLength = [](const SqlTypeMetadata& in_type, tolva_unsigned_native in_length) {
        // Binary and character values keep their declared length. For other types the length is a
        // matter of digits or fields, so the display size stands in for it, being what the value
        // takes once it is written as text.
        if (in_type.IsBinaryType() || AEIsAnyCharacter(in_type))
        {
            return in_length;
        }
        return static_cast<tolva_unsigned_native>(in_type.GetDisplaySize(AENarrowLength(in_length)));
    };
    const tolva_unsigned_native leftLength = textLength(leftType.Type(), left.m_length);
    const tolva_unsigned_native rightLength = textLength(rightType.Type(), right.m_length);
    // The sum is formed in 64 bits, so that two lengths of 32 bits cannot wrap. Two strings of the
    // longest length add up to 4294967294, which is then capped at 2147483647.
    const tolva_uint64 total = static_cast<tolva_uint64>(leftLength) + static_cast<tolva_uint64>(rightLength);
    const bool overflows = (total < leftLength);
    const tolva_unsigned_native capped =
        overflows ? AE_FN_LONGEST_STRING : std::min<tolva_uint64>(total, AE_FN_LONGEST_STRING);

    ICoercionHandler* handler = m_context->GetCustomBehaviorProvider()->GetCoercionHandler();
    // The sizes go along with the types so that the handler can choose by length as well. A null
    // answer leaves the choice to the rules below.
    AutoPtr<SqlTypeMetadata> coerced(
        handler->CoerceOtherType(leftType.Type(), rightType.Type(), leftType.ColumnSize(), rightType.ColumnSize()));
    tolva_int16 kind = 0;
    if (!coerced.IsNull())
    {
        kind = coerced->GetSqlType();
    }
    else if (AEIsWideCode(left.m_type) || AEIsWideCode(right.m_type))
    {
        // One wide side is enough to make the result wide. The limit includes 4096: lengths 2000
        // and 2096 still give the variable type, one character more gives the long type.
        kind = (total < 4097) ? SQL_WVARCHAR : SQL_WLONGVARCHAR;
    }
    else
    {
        kind = (total < 4097) ? SQL_VARCHAR : SQL_LONGVARCHAR;
    }
    io_outputs.m_result = CreateStringMetadata(kind, capped);
    io_outputs.m_column = ColumnHolder(new DSIColumnMetadata());
    AEMetadataUtils::CoerceColumnMetadata(SE_OP_CONCAT, first->GetColumnMetadata(), second->GetColumnMetadata(),
                                          *io_outputs.m_column);
    // The handler runs after the general coercion on the same column, so what it writes takes
    // precedence. The size is set after both, so that the column agrees with the result type
    // whatever they wrote.
    handler->CoerceOtherColumnMetadata(first->GetColumnMetadata(), second->GetColumnMetadata(), *io_outputs.m_column);
    io_outputs.m_column->m_charOrBinarySize = AENarrowLength(capped);
    // Both sides are expected in the one type code of the result, each with its own text length,
    // so the function joins values of the same kind.
    io_outputs.Expect(CreateStringMetadata(kind, leftLength));
    io_outputs.Expect(CreateStringMetadata(kind, rightLength));
}

void AEScalarFnMetadataFactory::MakeInsert(AEValueList* in_arguments, Outputs& io_outputs)
{
    CheckNumArgs(in_arguments, 4, SE_INSERT_SCALAR_STR);
    AEValueExpr* first = AEArgument(in_arguments, 1);
    AEValueExpr* fourth = AEArgument(in_arguments, 4);
    const AETypeAndLength target = GetTypeAndLength(first);
    const AETypeAndLength insertion = GetTypeAndLength(fourth);
    const tolva_int16 kind = CoerceArgumentTypes(first, fourth);
    // The longest case is an insertion that deletes nothing: a target of 20 and an insertion of 5
    // give 25. The start and the number of deleted characters are not consulted.
    const tolva_unsigned_native length = target.m_length + insertion.m_length;
    io_outputs.m_result = CreateStringMetadata(kind, length);
    io_outputs.m_column = ColumnHolder(new DSIColumnMetadata());
    AEMetadataUtils::CoerceColumnMetadata(SE_OP_INSERT, first->GetColumnMetadata(), fourth->GetColumnMetadata(),
                                          *io_outputs.m_column);
    m_context->GetCustomBehaviorProvider()->GetCoercionHandler()->CoerceOtherColumnMetadata(
        first->GetColumnMetadata(), fourth->GetColumnMetadata(), *io_outputs.m_column);
    io_outputs.m_column->m_charOrBinarySize = AENarrowLength(length);
    // The order follows the call: target, start, number of characters to delete, insertion. Only
    // the first and the last are texts and share the coerced type code.
    io_outputs.Expect(CreateStringMetadata(kind, target.m_length));
    io_outputs.Expect(AECreateType(SQL_INTEGER));
    io_outputs.Expect(AECreateType(SQL_INTEGER));
    io_outputs.Expect(CreateStringMetadata(kind, insertion.m_length));
}

void AEScalarFnMetadataFactory::MakeReplace(AEValueList* in_arguments, Outputs& io_outputs)
{
    CheckNumArgs(in_arguments, 3, SE_REPLACE_STR);
    AEValueExpr* arguments[3] = {AEArgument(in_arguments, 1), AEArgument(in_arguments, 2),
                                 AEArgument(in_arguments, 3)};
    const AETypeAndLength source = GetTypeAndLength(arguments[0]);
    const AETypeAndLength search = GetTypeAndLength(arguments[1]);
    const AETypeAndLength replacement = GetTypeAndLength(arguments[2]);
    const AEArgumentType sourceType(arguments[0]);
    const AEArgumentType searchType(arguments[1]);
    const AEArgumentType replacementType(arguments[2]);
    ICoercionHandler* handler = m_context->GetCustomBehaviorProvider()->GetCoercionHandler();
    io_outputs.m_column = ColumnHolder(new DSIColumnMetadata());
    // Three types are brought together in two steps: the source with the search text, then that
    // outcome with the replacement.
    AutoPtr<SqlTypeMetadata> coerced(handler->CoerceOtherType(sourceType.Type(), searchType.Type(),
                                                              sourceType.ColumnSize(), searchType.ColumnSize()));
    tolva_int16 kind = 0;
    if (!coerced.IsNull())
    {
        // This must come before the second coercion, which takes the column size filled in here as
        // the size of the already coerced pair.
        handler->CoerceOtherColumnMetadata(arguments[0]->GetColumnMetadata(), arguments[1]->GetColumnMetadata(),
                                           *io_outputs.m_column);
        AutoPtr<SqlTypeMetadata> replaced(handler->CoerceOtherType(
            *coerced, replacementType.Type(), io_outputs.m_column->m_charOrBinarySize, replacementType.ColumnSize()));
        // The handler may settle the first pair and still decline the second; the lookup table
        // then finishes from the coerced type.
        kind = replaced.IsNull() ? AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, coerced.Get(), &replacementType.Type())
                              : replaced->GetSqlType();
    }
    else
    {
        const tolva_int16 pair = AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, &sourceType.Type(), &searchType.Type());
        AEMetadataUtils::CoerceColumnMetadata(SE_OP_COMPARE, arguments[0]->GetColumnMetadata(),
                                              arguments[1]->GetColumnMetadata(), *io_outputs.m_column);
        // The first lookup yields a bare code without metadata, so this form takes codes and
        // signs. The pair counts as unsigned only when both of its members are.
        kind = AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, pair,
                                               sourceType.Type().IsUnsigned() && searchType.Type().IsUnsigned(),
                                               replacementType.Type().GetSqlType(), replacementType.Type().IsUnsigned());
    }
    // Each match of the search gives way to the replacement: the result is
    // at most the source's length over the search's, times the replacement's.
    // A search of unknown length may be one character long.
    tolva_unsigned_native searchLength = 1;
    tolva_unsigned_native literalLength = 0;
    // An empty search literal leaves the length at 1, which also keeps the division below defined.
    // A column or an expression stays at 1 too, the case with the most matches.
    if (AEReadLiteralLength(arguments[1], literalLength) && (0 != literalLength))
    {
        searchLength = literalLength;
    }
    const tolva_unsigned_native matches = source.m_length / searchLength;
    // With a source of 1000, a literal search of 2 characters and a replacement of 10 there are
    // 500 matches, which grow to 5000 and make the result long. A replacement length of 0 is
    // counted as 1.
    const tolva_unsigned_native grown =
        AEBoundedProduct(matches, std::max<tolva_unsigned_native>(replacement.m_length, 1));
    // The remainder is the part of the source too short to hold another match: a source of 101 and
    // a search of 2 leave 1 character, so a replacement of 3 gives 50 * 3 + 1 = 151.
    const tolva_unsigned_native longest = std::min(grown + source.m_length % searchLength, AE_FN_LONGEST_STRING);
    // The source is tested by itself because the estimate can fall below it. A source of 5000, a
    // search of 5 and a replacement of 1 estimate 1000, yet a source without a match comes back
    // with all its 5000 characters.
    const bool isLong = (source.m_length > AE_FN_STRING_RESULT) || (search.m_length > AE_FN_STRING_RESULT) ||
                        (replacement.m_length > AE_FN_STRING_RESULT) || (longest > AE_FN_STRING_RESULT);
    // Only the width is taken from the coerced code. The result is always a variable or a long
    // type, while the arguments below are expected in the code itself.
    const bool isWide = m_context->GetSqlDataTypeUtilities().IsWideCharacterType(kind);
    io_outputs.m_result = isWide ? CreateStringMetadata(isLong ? SQL_WLONGVARCHAR : SQL_WVARCHAR,
                                                        isLong ? AE_FN_LONGEST_STRING : AE_FN_STRING_RESULT)
                                 : CreateStringMetadata(isLong ? SQL_LONGVARCHAR : SQL_VARCHAR,
                                                        isLong ? AE_FN_LONGEST_STRING : AE_FN_STRING_RESULT);
    // The size is read back from the result type, so the column cannot differ from the length
    // chosen above.
    io_outputs.m_column->m_charOrBinarySize =
        AENarrowLength(io_outputs.m_result->GetLengthOrIntervalPrecision());
    io_outputs.Expect(CreateStringMetadata(kind, source.m_length));
    io_outputs.Expect(CreateStringMetadata(kind, search.m_length));
    io_outputs.Expect(CreateStringMetadata(kind, replacement.m_length));
}

// The result is a position, not a text, so the column output is left empty. Both texts are
// expected in one coerced type, so that the search compares values of the same kind.
void AEScalarFnMetadataFactory::MakeLocate(SEScalarFnID in_id, AEValueList* in_arguments, Outputs& io_outputs)
{
    const bool hasStart = (SE_FN_LOCATE3 == in_id);
    CheckNumArgs(in_arguments, hasStart ? 3 : 2, SE_LOCATE_STR);
    AEValueExpr* first = AEArgument(in_arguments, 1);
    AEValueExpr* second = AEArgument(in_arguments, 2);
    const tolva_int16 kind = CoerceArgumentTypes(first, second);
    io_outputs.m_result = AECreateType(SQL_INTEGER);
    io_outputs.Expect(CreateStringMetadata(kind, GetTypeAndLength(first).m_length));
    io_outputs.Expect(CreateStringMetadata(kind, GetTypeAndLength(second).m_length));
    if (hasStart)
    {
        io_outputs.Expect(AECreateType(SQL_INTEGER));
    }
}

tolva_int16 AEScalarFnMetadataFactory::CoerceArgumentTypes(AEValueExpr* in_left, AEValueExpr* in_right)
{
    const AEArgumentType left(in_left);
    const AEArgumentType right(in_right);
    ICoercionHandler* handler = m_context->GetCustomBehaviorProvider()->GetCoercionHandler();
    AutoPtr<SqlTypeMetadata> coerced(
        handler->CoerceOtherType(left.Type(), right.Type(), left.ColumnSize(), right.ColumnSize()));
    // The handler's answer takes precedence over the table. Its metadata object is released here
    // and only the code leaves the method, so callers supply the lengths themselves.
    if (!coerced.IsNull())
    {
        return coerced->GetSqlType();
    }
    return AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, &left.Type(), &right.Type());
}

void AEScalarFnMetadataFactory::MakeIfNull(AEValueList* in_arguments, Outputs& io_outputs)
{
    CheckNumArgs(in_arguments, 2, SE_IFNULL_STR);
    const SqlTypeMetadata* first = AEArgument(in_arguments, 1)->GetMetadata();
    const SqlTypeMetadata* second = AEArgument(in_arguments, 2)->GetMetadata();
    TOLVA_ASSERT_AS(second, "meta2");
    // The result follows the first argument's type; the second can only lengthen it.
    io_outputs.m_result = AEUtils::CloneMetadata(first);
    const auto isText = [](const SqlTypeMetadata& in_type) {
        return in_type.IsBinaryType() || AEIsAnyCharacter(in_type);
    };
    if (isText(*first) && isText(*second))
    {
        // Either value may be returned, so the longer length is needed: lengths 5 and 12 give 12.
        // When one side is no text, the first argument's length stays.
        io_outputs.m_result->SetLengthOrIntervalPrecision(
            std::max(first->GetLengthOrIntervalPrecision(), second->GetLengthOrIntervalPrecision()));
    }
    // Both arguments are converted to the result type, so whichever is returned needs no further
    // conversion. Two clones are made because the vector owns each entry separately.
    io_outputs.Expect(AEUtils::CloneMetadata(io_outputs.m_result.Get()));
    io_outputs.Expect(AEUtils::CloneMetadata(io_outputs.m_result.Get()));
}

void AEScalarFnMetadataFactory::MakeExtract(AEValueList* in_arguments, Outputs& io_outputs)
{
    CheckNumArgs(in_arguments, 2, SE_EXTRACT_STR);
    AEValueExpr* field = AEArgument(in_arguments, 1);
    // The field decides the result type, so its text must be known while the call is typed.
    if (AE_NT_VX_LITERAL != field->GetNodeType())
    {
        SETHROW_INVALID_ARG(AE_FN_STRING_TYPING_UNIT);
    }
    // Seconds carry a fraction and become a NUMERIC; the other fields are whole numbers.
    const bool isSeconds = field->GetAsLiteral()->GetLiteralValue().IsEqual(SE_SCALAR_EXTRACT_SECOND_STRING, false);
    io_outputs.m_result = AECreateType(isSeconds ? SQL_NUMERIC : SQL_INTEGER);
    io_outputs.Expect(CreateStringMetadata(SQL_CHAR, 256));
    AEValueExpr* source = AEArgument(in_arguments, 2);
    // A parameter counts as a text: it is expected as a timestamp.
    const AEArgumentType sourceType(source);
    const SqlTypeMetadata* type = &sourceType.Type();
    const tolva_int16 code = type->GetSqlType();
    SqlDataTypeUtilities& utilities = m_context->GetSqlDataTypeUtilities();
    const auto setNumeric = [&io_outputs](tolva_int16 in_precision, tolva_int16 in_scale) {
        io_outputs.m_result->SetPrecision(in_precision);
        io_outputs.m_result->SetScale(in_scale);
    };
    // An interval is expected in its own type, since turning it into a timestamp would lose its
    // meaning as a duration.
    if (type->IsIntervalType())
    {
        io_outputs.Expect(AEUtils::CloneMetadata(type));
        if (!isSeconds)
        {
            return;
        }
        const tolva_int16 fraction = type->GetPrecision();
        // As the only field, the seconds are not limited to 59, so the leading precision counts: 4
        // leading digits and 6 of fraction give precision 10 and scale 6.
        if (SQL_INTERVAL_SECOND == code)
        {
            const tolva_int16 leading = tolva_number_cast_throw<tolva_int16>(type->GetLengthOrIntervalPrecision(),
                                                                             __func__, __FILE__, __LINE__);
            setNumeric(static_cast<tolva_int16>(leading + fraction), fraction);
        }
        else if ((SQL_INTERVAL_DAY_TO_SECOND == code) || (SQL_INTERVAL_HOUR_TO_SECOND == code) ||
                 (SQL_INTERVAL_MINUTE_TO_SECOND == code))
        {
            // After a larger field the seconds run to two digits at most, so a fraction of 6 gives
            // precision 8 and scale 6.
            setNumeric(static_cast<tolva_int16>(fraction + 2), fraction);
        }
        return;
    }
    if (utilities.IsDatetimeType(code))
    {
        // Both the older and the newer ODBC code of a timestamp are accepted as they stand.
        if ((SQL_TYPE_TIMESTAMP == code) || (SQL_TIMESTAMP == code))
        {
            io_outputs.Expect(AEUtils::CloneMetadata(type));
        }
        else
        {
            // A date or a time is widened to a timestamp and keeps its fraction precision, so that
            // the function reads its field from one kind of value.
            AutoPtr<SqlTypeMetadata> timestamp(AECreateType(SQL_TYPE_TIMESTAMP));
            timestamp->SetPrecision(type->GetPrecision());
            io_outputs.Expect(std::move(timestamp));
        }
        if (isSeconds)
        {
            // Two digits for the seconds and the rest for the fraction: a precision of 3 gives
            // precision 5 and scale 3.
            setNumeric(static_cast<tolva_int16>(type->GetPrecision() + 2), type->GetPrecision());
        }
        return;
    }
    if (utilities.IsAnyCharacterType(code))
    {
        // The fraction of a column's text is unknown, so nine digits are assumed. A literal shows
        // its own: "10:20:30.25" has 2, which gives precision 4 and scale 2, and one without a
        // full stop gives precision 2 and scale 0.
        tolva_int16 digits = 9;
        if (isSeconds && (AE_NT_VX_LITERAL == source->GetNodeType()))
        {
            digits = AEDigitsAfterPoint(source->GetAsLiteral()->GetLiteralValue(), false);
        }
        AutoPtr<SqlTypeMetadata> timestamp(AECreateType(SQL_TYPE_TIMESTAMP));
        timestamp->SetPrecision(isSeconds ? digits : 9);
        io_outputs.Expect(std::move(timestamp));
        if (isSeconds)
        {
            setNumeric(static_cast<tolva_int16>(digits + 2), digits);
        }
        return;
    }
    // Reached by a type that is no interval, datetime or text. The order of the parameters matters
    // to the message: the type's name, the argument's position, the function's name.
    std::vector<tolva_wstring> parameters;
    parameters.push_back(utilities.GetStringForSqlType(code));
    parameters.push_back(tolva_wstring(L"2"));
    parameters.push_back(SEGetStringForScalarFn(SE_FN_EXTRACT));
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INCOMP_ARG_TYPE_FOR_SCALAR_FN), parameters));
}

void AEScalarFnMetadataFactory::MakeTimestampAdd(AEValueList* in_arguments, Outputs& io_outputs)
{
    CheckNumArgs(in_arguments, 3, SE_TIMESTAMPADD_STR);
    AEValueExpr* keyword = AEArgument(in_arguments, 1);
    if (AE_NT_VX_LITERAL != keyword->GetNodeType())
    {
        SETHROW_INVALID_ARG(AE_FN_STRING_TYPING_UNIT);
    }
    const tolva_wstring& interval = keyword->GetAsLiteral()->GetLiteralValue();
    // The keyword is checked before the typing uses it, as it decides the precision of the result
    // below.
    if (!ValidateIntervalType(interval))
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_FIRST_ARG_FOR_TSADD)));
    }
    AEValueExpr* timestamp = AEArgument(in_arguments, 3);
    io_outputs.m_result = AECreateType(SQL_TYPE_TIMESTAMP);
    // A parameter is expected with the widest fraction, and so is a value
    // of another kind than a datetime or a text, which the checks refuse (a
    // number's precision counts its digits, not a second's).
    tolva_int16 precision = 9;
    bool isTimeValue = false;
    if (AE_NT_VX_PARAMETER != timestamp->GetNodeType())
    {
        const SqlTypeMetadata* type = timestamp->GetMetadata();
        // The flag also guards the reading of the literal further down: a numeric literal must not
        // be parsed as a timestamp.
        isTimeValue = type->IsDateTimeType() || type->IsAnyCharacterType();
        if (isTimeValue)
        {
            precision = type->GetPrecision();
        }
    }
    if (interval.IsEqual(SE_SCALAR_INTERVAL_FRACTION, false))
    {
        // A fraction interval counts in billionths of a second, so the result needs all nine
        // digits even when the timestamp has none. The expected argument keeps its own precision.
        io_outputs.m_result->SetPrecision(9);
    }
    else
    {
        bool isNegated = false;
        const AELiteral* literal = isTimeValue ? GetDirectLiteral(timestamp, isNegated) : nullptr;
        if (nullptr != literal)
        {
            GetTimestampLiteralValue(timestamp);
            if (0 <= literal->GetLiteralValue().Find(tolva_wstring(L".")))
            {
                precision = AEDigitsAfterPoint(literal->GetLiteralValue(), true);
            }
        }
        io_outputs.m_result->SetPrecision(precision);
    }
    io_outputs.Expect(CreateStringMetadata(SQL_CHAR, 256));
    // The number of intervals is taken as a BIGINT, wider than the INTEGER used for positions and
    // counts in the string functions.
    io_outputs.Expect(AECreateType(SQL_BIGINT));
    AutoPtr<SqlTypeMetadata> expected(AECreateType(SQL_TYPE_TIMESTAMP));
    // This equals the result's precision except for a fraction interval, where the result has nine
    // digits and the argument is still expected with those of its type.
    expected->SetPrecision(precision);
    io_outputs.Expect(std::move(expected));
}
