// A dynamic parameter marker: its index (1, 2, ... in the order the parser
// reduces them), or 65535 with the default flag for an omitted procedure argument.
#pragma once

#include "VAZAziruz/Parser/PSParseNode.h"

namespace Tolva {
namespace VAZAziruz {

class PSParameterParseNode : public PSParseNode
{
public:
    PSParameterParseNode(tolva_uint16 in_index, bool in_isDefault);
    PSParameterParseNode(const PSParameterParseNode& in_other);
    ~PSParameterParseNode() override;

    PSDataType GetDataType() const override { return PS_DT_PARAMETER; }
    void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
    PSParseNode* Clone() const override;
    const Support::tolva_wstring& ToString() const override;
    Support::tolva_wstring GetLogString() const override;

    virtual tolva_uint16 GetIndex() const { return m_index; }
    virtual bool IsDefaultValue() const { return m_isDefault; }

private:
    tolva_uint16 m_index;
    bool m_isDefault;
};

} // namespace VAZAziruz
} // namespace Tolva
