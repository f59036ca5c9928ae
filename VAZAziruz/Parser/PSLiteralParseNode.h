// A literal: its text as written (a character string keeps its quotes) and
// its literal type.
#pragma once

#include "VAZAziruz/Parser/PSParseNode.h"

namespace Tolva {
namespace VAZAziruz {

class PSLiteralParseNode : public PSParseNode
{
public:
    PSLiteralParseNode(Support::tolva_wstring in_text, PSLiteralType in_type);
    PSLiteralParseNode(const PSLiteralParseNode& in_other);
    ~PSLiteralParseNode() override;

    PSDataType GetDataType() const override { return PS_DT_LITERAL; }
    void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
    PSParseNode* Clone() const override;
    PSLiteralType GetLiteralType() const override { return m_type; }
    Support::tolva_wstring GetLogString() const override;

private:
    PSLiteralType m_type;
};

} // namespace VAZAziruz
} // namespace Tolva
