// An interval literal: the value text without its quotes, trimmed, with the
// sign in front when one was written; its interval literal type (11 to 23)
// and its leading field and fractional seconds precisions.
#pragma once

#include "VAZAziruz/Parser/PSParseNode.h"

namespace Tolva {
namespace VAZAziruz {

class PSIntervalLiteralParseNode : public PSParseNode
{
public:
    PSIntervalLiteralParseNode(PSLiteralType in_type, const Support::tolva_wstring& in_text,
                               tolva_uint32 in_leadingPrecision, tolva_uint32 in_fractionalPrecision);
    PSIntervalLiteralParseNode(const PSIntervalLiteralParseNode& in_other);
    ~PSIntervalLiteralParseNode() override;

    PSDataType GetDataType() const override { return PS_DT_INTERVAL_LITERAL; }
    void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
    PSParseNode* Clone() const override;
    PSLiteralType GetLiteralType() const override { return m_type; }
    Support::tolva_wstring GetLogString() const override;

    tolva_uint32 GetLeadingFieldPrecision() const { return m_leadingPrecision; }
    tolva_uint32 GetFractionalSecondsPrecision() const { return m_fractionalPrecision; }

private:
    PSLiteralType m_type;
    tolva_uint32 m_leadingPrecision;
    tolva_uint32 m_fractionalPrecision;
};

} // namespace VAZAziruz
} // namespace Tolva
