// An identifier: its text as written (without enclosing quotes) and whether
// it was quoted.
#pragma once

#include "VAZAziruz/Parser/PSParseNode.h"

namespace Tolva {
namespace VAZAziruz {

class PSIdentifierParseNode : public PSParseNode
{
public:
    PSIdentifierParseNode(Support::tolva_wstring in_text, bool in_quoted);
    PSIdentifierParseNode(const PSIdentifierParseNode& in_other);
    ~PSIdentifierParseNode() override;

    PSDataType GetDataType() const override { return PS_DT_IDENTIFIER; }
    void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
    PSParseNode* Clone() const override;
    bool IsQuoted() const override { return m_quoted; }
    Support::tolva_wstring GetLogString() const override;

private:
    bool m_quoted;
};

} // namespace VAZAziruz
} // namespace Tolva
