// What the typing and the checks of built-in scalar function calls read from
// their arguments: how many there are, each argument's type (looking through
// a unary minus), the values of literal arguments; and the result types those
// functions are built from.
#pragma once

#include "DSI/Client/DSIColumnMetadata.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <cstddef>

namespace Tolva {
namespace VAZAziruz {

class AELiteral;
class AEValueExpr;
class AEValueList;

// The number of arguments; 0 for an absent list.
size_t AEArgumentCount(const AEValueList* in_arguments);
// The argument at in_position, counted from 1; it must exist.
AEValueExpr* AEArgument(const AEValueList* in_arguments, size_t in_position);

// Each raises "InvalidScalarFnArgCount" naming in_name unless the count is
// exactly, at least or at most in_count.
void CheckNumArgs(const AEValueList* in_arguments, size_t in_count, const Support::tolva_wstring& in_name);
void CheckMinNumArgs(const AEValueList* in_arguments, size_t in_count, const Support::tolva_wstring& in_name);
void CheckMaxNumArgs(const AEValueList* in_arguments, size_t in_count, const Support::tolva_wstring& in_name);

// The argument's type (a unary minus reports its operand's, signed).
Support::SqlTypeMetadata* GetOperandMetadata(AEValueExpr* in_argument);
// The argument's column description, looking through a unary minus.
const DSI::DSIColumnMetadata& GetOperandColumnMetadata(AEValueExpr* in_argument);
// A literal, or a unary minus over one.
bool HasDirectLiteralChild(const AEValueExpr* in_argument);
// The literal of a direct literal argument, else null; out_isNegated tells
// a unary minus over it.
const AELiteral* GetDirectLiteral(const AEValueExpr* in_argument, bool& out_isNegated);

// The value of a direct literal argument, negated under a unary minus. A
// text that does not convert raises "ScalarFnLiteralConvError" (double,
// timestamp) or "ScalarFnIntegerLiteralConvError" (integer) with the text.
double GetDoubleLiteralValue(const AEValueExpr* in_argument);
tolva_int32 GetIntegerLiteralValue(const AEValueExpr* in_argument);
Support::TDWTimestamp GetTimestampLiteralValue(const AEValueExpr* in_argument);

// The type code and length a string function reads from an argument:
// SQL_CHAR of 255 characters for a dynamic parameter.
struct AETypeAndLength
{
    tolva_int16 m_type;
    tolva_unsigned_native m_length;
};
AETypeAndLength GetTypeAndLength(AEValueExpr* in_argument);

// The type the typing reads from an argument: the argument's own, or for
// a dynamic parameter, whose type is not known before the call is, the text
// of 255 characters the string functions count it as. Asking a parameter
// would type it from its neighbours in the argument list.
class AEArgumentType
{
public:
    explicit AEArgumentType(AEValueExpr* in_argument);

    bool IsParameter() const { return !m_placeholder.IsNull(); }
    const Support::SqlTypeMetadata& Type() const;
    // The argument's column size; 255 for a parameter.
    tolva_uint32 ColumnSize() const;

private:
    AEValueExpr* m_argument;
    Support::AutoPtr<Support::SqlTypeMetadata> m_placeholder;
};

// One of the interval keywords of TIMESTAMPADD and TIMESTAMPDIFF, ignoring case.
bool ValidateIntervalType(const Support::tolva_wstring& in_keyword);

// A new type of the code with its factory defaults (signed).
Support::AutoPtr<Support::SqlTypeMetadata> AECreateType(tolva_int16 in_sqlType);
// The variable-length string of n characters that a character function
// returns for an argument of type t: narrow for a narrow t, wide otherwise
// (256 characters long when t is no character type), long beyond 4097.
Support::AutoPtr<Support::SqlTypeMetadata> CreateStringMetadata(tolva_int16 in_type, tolva_unsigned_native in_length);
// A column description without collation of its own, coercible, of
// in_size characters.
Support::AutoPtr<DSI::DSIColumnMetadata> AECreateCoercibleColumnMetadata(tolva_uint32 in_size);

} // namespace VAZAziruz
} // namespace Tolva
