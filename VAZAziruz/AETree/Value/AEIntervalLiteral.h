// An interval constant written in the statement: one of the thirteen
// interval kinds, its text, and the interval type with the leading and
// fractional-seconds precisions the statement gave.
#pragma once

#include "VAZAziruz/AETree/AETerminalExprT.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"
#include "VAZAziruz/Parser/PSParseTypes.h"

namespace Tolva {
namespace VAZAziruz {

class AEIntervalLiteral : public AETerminalExprT<AEValueExpr>
{
public:
    // An empty text or a kind that is no interval throws
    // SEInvalidArgumentException.
    AEIntervalLiteral(PSLiteralType in_literalType, const Support::tolva_wstring& in_text,
                      tolva_uint32 in_leadingPrecision, tolva_uint32 in_fractionalPrecision);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AEIntervalLiteral* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_INTERVALLITERAL; }
    // "AEIntervalLiteral: ", the text, "; " and the kind's name.
    Support::tolva_wstring GetLogString() const override;
    // Another interval literal of the same kind and exactly the same text.
    bool IsEqual(const AENode* in_another) const override;
    bool IsEqualComprehensive(const AEIntervalLiteral& in_other) const;

    AEIntervalLiteral* GetAsIntervalLiteral() override { return this; }
    const AEIntervalLiteral* GetAsIntervalLiteral() const override { return this; }

    PSLiteralType GetLiteralType() const { return m_literalType; }
    const Support::tolva_wstring& GetLiteralValue() const { return m_value; }

    // The interval type of a kind; another kind throws SEInvalidArgumentException.
    static tolva_int16 GetSqlTypeForLiteral(PSLiteralType in_literalType);

private:
    AEIntervalLiteral(const AEIntervalLiteral& in_other);

    PSLiteralType m_literalType;
    Support::tolva_wstring m_value;
    tolva_int16 m_sqlType;
};

} // namespace VAZAziruz
} // namespace Tolva
