// An interior node: its non-terminal type and its ordered children (not
// owned). Its SQL word and name are the shared texts of its type.
#pragma once

#include "VAZAziruz/Parser/PSParseNode.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class PSNonTerminalParseNode : public PSParseNode
{
public:
    explicit PSNonTerminalParseNode(PSNonTerminalType in_type);
    PSNonTerminalParseNode(const PSNonTerminalParseNode& in_other);
    ~PSNonTerminalParseNode() override;

    PSDataType GetDataType() const override { return PS_DT_PARENT; }
    void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
    // A null child fails with invalid argument.
    void AddChild(PSParseNode* in_child) override;
    // Appends the source's children that are not null nodes; they are then shared.
    void AddChildren(PSParseNode* in_source) override;
    tolva_size_t GetChildCount() const override { return m_children.size(); }
    PSParseNode* GetChild(tolva_size_t in_index) const override;
    // Replaces a child; the replaced node stays alive.
    void SetChild(tolva_size_t in_index, PSParseNode* in_child) override;
    // Removes a child and closes the gap; the child stays alive.
    PSParseNode* TakeChild(tolva_size_t in_index) override;
    PSNonTerminalType GetNonTerminalType() const override { return m_type; }
    const Support::tolva_wstring& ToString() const override { return m_sqlWord; }
    Support::tolva_wstring GetLogString() const override;
    PSNonTerminalParseNode* GetAsNonTerminalParseNode() override { return this; }
    // The type, then a fresh clone of each child.
    PSParseNode* Clone() const override;

private:
    PSNonTerminalType m_type;
    std::vector<PSParseNode*> m_children;
    const Support::tolva_wstring& m_name;
    const Support::tolva_wstring& m_sqlWord;
};

} // namespace VAZAziruz
} // namespace Tolva
