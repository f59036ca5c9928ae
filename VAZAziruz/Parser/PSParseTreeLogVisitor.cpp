// Writes one line per node visited, indented by the depth the dump reached: to a parse-tree log.
#include "VAZAziruz/Parser/PSParseTreeLogVisitor.h"

#include "Support/LogHelpers.h"
#include "Support/NumberCast.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/Parser/PSFlagParseNode.h"
#include "VAZAziruz/Parser/PSIdentifierParseNode.h"
#include "VAZAziruz/Parser/PSIntervalDataTypeParseNode.h"
#include "VAZAziruz/Parser/PSIntervalLiteralParseNode.h"
#include "VAZAziruz/Parser/PSLiteralParseNode.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"
#include "VAZAziruz/Parser/PSNullParseNode.h"
#include "VAZAziruz/Parser/PSParameterParseNode.h"
#include "VAZAziruz/Parser/PSParseTreeLog.h"
#include "VAZAziruz/Parser/PSParseTypeStrings.h"
#include "VAZAziruz/Parser/PSScalarOrAggrFnParseNode.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Dump walks the tree in pre-order with its own stack of nodes, while the visitor keeps a parallel
// stack of depths. Each visit ends in WriteLogString, which writes the node at the current depth
// and then lets AdjustIndentWidth work out the depth of the node that comes next. The constructor
// used decides whether lines go to a log or to a string. Since depths are predicted from the
// visiting order, nodes must arrive parent first and children left to right, and a visitor should
// serve a single dump.
PSParseTreeLogVisitor::PSParseTreeLogVisitor(PSParseTreeLog* in_log)
    : m_log(in_log), m_output(nullptr), m_indentLevel(0), m_pendingLevels(1, 0)
{
}

PSParseTreeLogVisitor::PSParseTreeLogVisitor(tolva_wstring& io_output)
    : m_log(nullptr), m_output(&io_output), m_indentLevel(0), m_pendingLevels(1, 0)
{
}

PSParseTreeLogVisitor::~PSParseTreeLogVisitor()
{
}

void PSParseTreeLogVisitor::VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node)
{
    WriteLogString(in_node);
}

void PSParseTreeLogVisitor::VisitNullParseNode(PSNullParseNode* in_node)
{
    WriteLogString(in_node);
}

void PSParseTreeLogVisitor::VisitFlagParseNode(PSFlagParseNode* in_node)
{
    WriteLogString(in_node);
}

void PSParseTreeLogVisitor::VisitIdentifierParseNode(PSIdentifierParseNode* in_node)
{
    WriteLogString(in_node);
}

void PSParseTreeLogVisitor::VisitParameterParseNode(PSParameterParseNode* in_node)
{
    WriteLogString(in_node);
}

void PSParseTreeLogVisitor::VisitLiteralParseNode(PSLiteralParseNode* in_node)
{
    WriteLogString(in_node);
}

void PSParseTreeLogVisitor::VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode* in_node)
{
    WriteLogString(in_node);
}

void PSParseTreeLogVisitor::VisitIntervalDataTypeParseNode(PSIntervalDataTypeParseNode* in_node)
{
    WriteLogString(in_node);
}

void PSParseTreeLogVisitor::VisitScalarOrAggrFnParseNode(PSScalarOrAggrFnParseNode* in_node)
{
    WriteLogString(in_node);
}

void PSParseTreeLogVisitor::WriteLogString(PSParseNode* in_node)
{
    TOLVA_ASSERT(nullptr != in_node);
    const tolva_wstring text = LogText(in_node);
    const tolva_int32 indent = 4 * static_cast<tolva_int32>(m_indentLevel);
    if (nullptr != m_log)
    {
        const std::string line = text.GetAsUTF8();
        // In "%*s" the width covers blanks and text together, counted in bytes: a 3-byte line at
        // level 2 gets width 8 + 3 = 11, hence eight leading blanks. The UTF-8 size is used for
        // that reason.
        const int width = tolva_number_cast_throw<int>(line.size() + static_cast<size_t>(indent), __func__,
                                                       __FILE__, __LINE__);
        TOLVA_LOG_AND_TR4CE(m_log, Impl::LOG_AND_TR4CE_DEBUG, LOG_DEBUG, "Tolva::VAZAziruz", "PSParseTreeLogVisitor",
                            "WriteLogString", "%*s", width, line.c_str());
    }
    else
    {
        *m_output += tolva_wstring(' ', indent) + text + tolva_wstring(L"\n");
    }
    // Must follow the writing, because it replaces this node's depth with that of the next one.
    AdjustIndentWidth(in_node);
}

tolva_wstring PSParseTreeLogVisitor::LogText(PSParseNode* in_node)
{
    // A flag without a keyword (CASCADE, PUBLIC and the like) has no log string of its
    // own; the dump names it rather than failing the statement it logs.
    if ((PS_DT_FLAG == in_node->GetDataType()) &&
        (nullptr == PSParseTypeStrings::GetFlagKeyword(in_node->GetFlagValue())))
    {
        return PSParseTypeStrings::GetDataTypeName(PS_DT_FLAG) + tolva_wstring(L": ") +
               PSParseTypeStrings::GetFlagName(in_node->GetFlagValue());
    }
    return in_node->GetLogString();
}

void PSParseTreeLogVisitor::AdjustIndentWidth(PSParseNode* in_node)
{
    const tolva_size_t childCount = in_node->GetChildCount();
    // A parent without children counts as a leaf here, matching Dump, which then has nothing to
    // push for it.
    if ((PS_DT_PARENT == in_node->GetDataType()) && (childCount > 0))
    {
        ++m_indentLevel;
        // The first child is visited next and uses m_indentLevel directly; the other children each
        // leave an entry to be popped later. For a root with children A (two leaves) and B, the
        // stack goes from {0} to {0, 1} after the root and {0, 1, 2} after A; the leaves are
        // written at 2, then B at 1.
        m_pendingLevels.insert(m_pendingLevels.end(), childCount - 1, m_indentLevel);
        return;
    }
    // After a leaf the top entry is the depth of the next node in pre-order. The initial 0 is
    // popped after the last node of the tree.
    if (!m_pendingLevels.empty())
    {
        m_indentLevel = m_pendingLevels.back();
        m_pendingLevels.pop_back();
    }
}

void PSParseTreeLogVisitor::Dump(PSParseNode* in_root, PSParseTreeLogVisitor& io_visitor)
{
    // An explicit stack keeps a deeply nested tree from using up the call stack. Pointers are used
    // as popped, so neither the root nor a child may be null; an absent part has to be a null
    // node.
    std::vector<PSParseNode*> pending{in_root};
    while (!pending.empty())
    {
        PSParseNode* node = pending.back();
        pending.pop_back();
        node->AcceptVisitor(io_visitor);
        if (PS_DT_PARENT == node->GetDataType())
        {
            // Pushed from last to first so that the first child is popped first, the order
            // AdjustIndentWidth counts on. Using i - 1 keeps the index from dropping below zero.
            for (tolva_size_t i = node->GetChildCount(); i > 0; --i)
            {
                pending.push_back(node->GetChild(i - 1));
            }
        }
    }
}
