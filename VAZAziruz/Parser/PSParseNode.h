// The abstract base of all parse nodes. A node never owns its children: every
// node of a parse is owned by one collection (the builder's during the parse,
// the root's after it), so one node may be the child of several parents.
// Operations a node class does not support fail with the engine's invalid
// operation (or, for GetChild, invalid argument) exception.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "VAZAziruz/Parser/PSParseTypes.h"

namespace Tolva {
namespace VAZAziruz {

class IParseTreeVisitor;
class PSNodeIterator;
class PSNonTerminalParseNode;

class PSParseNode
{
public:
    virtual ~PSParseNode();

    virtual PSDataType GetDataType() const = 0;
    virtual void AcceptVisitor(IParseTreeVisitor& in_visitor) = 0;
    virtual void AddChild(PSParseNode* in_child);
    virtual void AddChildren(PSParseNode* in_source);
    virtual tolva_size_t GetChildCount() const;
    virtual PSParseNode* GetChild(tolva_size_t in_index) const;
    virtual void SetChild(tolva_size_t in_index, PSParseNode* in_child);
    virtual PSParseNode* TakeChild(tolva_size_t in_index);
    virtual PSFlagValue GetFlagValue() const;
    virtual PSIntervalDataType GetIntervalDataType() const;
    virtual PSLiteralType GetLiteralType() const;
    virtual Support::tolva_wstring GetLogString() const;
    virtual PSNonTerminalType GetNonTerminalType() const;
    virtual const Support::tolva_wstring& ToString() const;
    virtual void SetString(const Support::tolva_wstring& in_text);
    virtual PSNonTerminalParseNode* GetAsNonTerminalParseNode();
    // A new deep copy that no collection holds.
    virtual PSParseNode* Clone() const = 0;
    virtual bool IsQuoted() const;

    PSNodeIterator GetChildren();

protected:
    PSParseNode();
    PSParseNode(const PSParseNode& in_other);
    PSParseNode& operator=(const PSParseNode&) = delete;

    Support::tolva_wstring m_text;
};

// Destroys a detached subtree that no collection holds, children before their
// parents; its nodes must not be shared.
void DestroyNTParseNode(PSParseNode* in_node);

} // namespace VAZAziruz
} // namespace Tolva
