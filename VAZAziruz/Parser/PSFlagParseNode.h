// A keyword flag: its value and the non-terminal type it qualifies. Its text
// is the flag's keyword; a flag without one fails with invalid argument.
#pragma once

#include "VAZAziruz/Parser/PSParseNode.h"

namespace Tolva {
namespace VAZAziruz {

class PSFlagParseNode : public PSParseNode
{
public:
    PSFlagParseNode(PSNonTerminalType in_type, PSFlagValue in_flag);
    PSFlagParseNode(const PSFlagParseNode& in_other);
    ~PSFlagParseNode() override;

    PSDataType GetDataType() const override { return PS_DT_FLAG; }
    void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
    PSParseNode* Clone() const override;
    PSFlagValue GetFlagValue() const override { return m_flag; }
    PSNonTerminalType GetNonTerminalType() const override { return m_type; }
    const Support::tolva_wstring& ToString() const override;
    Support::tolva_wstring GetLogString() const override;

private:
    PSFlagValue m_flag;
    PSNonTerminalType m_type;
};

} // namespace VAZAziruz
} // namespace Tolva
