// A constant written in the statement: its literal kind and text, and the
// SQL type, precision, scale and length derived from the text. A literal
// may be retyped to suit the expression around it (arithmetic, comparisons).
#pragma once

#include "VAZAziruz/AETree/AETerminalExprT.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"
#include "VAZAziruz/Parser/PSParseTypes.h"

namespace Tolva {
namespace VAZAziruz {

class AELiteral : public AETerminalExprT<AEValueExpr>
{
public:
    // in_text as the parse tree holds it: quotes around character strings,
    // dates and times, "0x" before hexadecimal digits. in_wide makes a
    // character string WCHAR; in_isUnsigned is false for the operand of a
    // unary sign. An empty text and an unknown kind throw
    // SEInvalidArgumentException; a number beyond 134 digits
    // "MaxPrecisionExceeded"; an odd count of hexadecimal digits
    // "OddNumberHexDigitsNotSupported"; a date, time, timestamp or GUID
    // that is none the support layer's parse error.
    AELiteral(PSLiteralType in_literalType, const Support::tolva_wstring& in_text, bool in_wide, bool in_isUnsigned);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AELiteral* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_LITERAL; }
    // "AELiteral: ", the text, "; " and the kind's name.
    Support::tolva_wstring GetLogString() const override;
    // Another literal for which IsEqualComprehensive holds.
    bool IsEqual(const AENode* in_another) const override;
    // The same kind and text: exactly for character strings, dates, times,
    // timestamps and integers, ignoring case for decimal and approximate
    // numbers, binaries and GUIDs; format literals never.
    bool IsEqualComprehensive(const AELiteral& in_other) const;

    AELiteral* GetAsLiteral() override { return this; }
    const AELiteral* GetAsLiteral() const override { return this; }

    PSLiteralType GetLiteralType() const { return m_literalType; }
    // Without quotes and, for a binary, without the "0x".
    const Support::tolva_wstring& GetLiteralValue() const { return m_value; }
    bool IsUnsigned() const { return m_isUnsigned; }

    // Retypes to in_newType with the precision and scale the text gives
    // it; nothing when the type is the current one.
    void UpdateSqlType(tolva_int16 in_newType);
    // Sets the type directly (a new metadata of the literal's sign).
    void UpdateSqlType(tolva_int16 in_type, tolva_int16 in_scale, tolva_int16 in_precision);

    // The SQL type the text of a kind gives, with its precision and scale.
    tolva_int16 GetSqlTypeForLiteral(PSLiteralType in_literalType, const Support::tolva_wstring& in_text,
                                     tolva_int16& out_precision, tolva_int16& out_scale, bool in_wide) const;

private:
    AELiteral(const AELiteral& in_other);

    PSLiteralType m_literalType;
    Support::tolva_wstring m_value;
    tolva_int16 m_sqlType;
    bool m_isUnsigned;
};

} // namespace VAZAziruz
} // namespace Tolva
