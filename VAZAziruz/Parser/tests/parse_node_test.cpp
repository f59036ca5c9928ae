// Parse nodes and their codes: child operations, failures of the operations a
// class does not support, cloning, ownership by the root, log strings.
#include "ParserTestHelpers.h"

#include "VAZAziruz/DSIExt/SEInvalidArgumentException.h"
#include "VAZAziruz/DSIExt/SEInvalidOperationException.h"
#include "VAZAziruz/Parser/PSFlagParseNode.h"
#include "VAZAziruz/Parser/PSIdentifierParseNode.h"
#include "VAZAziruz/Parser/PSIntervalDataTypeParseNode.h"
#include "VAZAziruz/Parser/PSIntervalLiteralParseNode.h"
#include "VAZAziruz/Parser/PSLiteralParseNode.h"
#include "VAZAziruz/Parser/PSNodeIterator.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"
#include "VAZAziruz/Parser/PSNullParseNode.h"
#include "VAZAziruz/Parser/PSParameterParseNode.h"
#include "VAZAziruz/Parser/PSParseTreeLog.h"
#include "VAZAziruz/Parser/PSScalarOrAggrFnParseNode.h"

#include <gtest/gtest.h>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;
using namespace ParserTest;

namespace {

// Builds parse nodes by hand, without parsing any text, and checks their child lists, texts,
// copies and lifetimes. Links from parent to child do not own, so many tests keep nodes on the
// stack and may put one node under two parents. Heap nodes are handed one by one to a
// PSRootParseNode, which destroys them when it goes. A clone made here is not handed to a root and
// is released with DestroyNTParseNode.
tolva_wstring NodeText(const char* in_text)
{
    return tolva_wstring::CreateFromUTF8(in_text, TOLVA_NTS);
}

// Counts destructions, to prove each node dies exactly once.
class CountedNullNode : public PSNullParseNode
{
public:
    explicit CountedNullNode(int& io_deaths) : m_deaths(io_deaths) {}
    // Being an override, it also runs when a node is deleted through a base class pointer, which
    // is what makes the count reliable.
    ~CountedNullNode() override { ++m_deaths; }

private:
    // A reference, so the count survives the node; the counter must outlive every node that holds
    // it.
    int& m_deaths;
};

} // namespace

TEST(ParseNodes, LeavesRefuseChildOperations)
{
    PSIdentifierParseNode leaf(NodeText("a"), false);
    EXPECT_EQ(0u, leaf.GetChildCount());
    // Reading a child of a leaf is an index out of range, hence the argument exception; the calls
    // below are refused as operations.
    EXPECT_THROW(leaf.GetChild(0), SEInvalidArgumentException);
    try
    {
        // The argument is a valid node, so the refusal can only come from the operation and not
        // from a null check.
        leaf.AddChild(&leaf);
        FAIL() << "AddChild on a leaf";
    }
    catch (const SEInvalidOperationException& e)
    {
        const Failure failure = Describe(e);
        EXPECT_EQ("InvalidOperation", failure.m_key);
        ASSERT_EQ(3u, failure.m_parameters.size());
        EXPECT_EQ("AddChild", failure.m_parameters[0]);
        EXPECT_EQ("HY000", failure.m_sqlState);
    }
    EXPECT_THROW(leaf.GetNonTerminalType(), SEInvalidOperationException);
    EXPECT_THROW(leaf.GetFlagValue(), SEInvalidOperationException);
    EXPECT_THROW(leaf.GetAsNonTerminalParseNode(), SEInvalidOperationException);
    EXPECT_THROW(leaf.TakeChild(0), SEInvalidOperationException);
}

TEST(ParseNodes, ChildOperationsOfNonTerminals)
{
    // Declared before the parents, the children are destroyed after them, so no parent is left
    // pointing at a dead node.
    PSNullParseNode null1;
    PSNullParseNode null2;
    PSIdentifierParseNode a(NodeText("a"), false);
    PSIdentifierParseNode b(NodeText("b"), false);
    PSIdentifierParseNode c(NodeText("c"), true);
    PSNonTerminalParseNode source(PS_NT_COLUMN_NAME_LIST);
    source.AddChild(&null1);
    source.AddChild(&a);
    source.AddChild(&null2);

    PSNonTerminalParseNode target(PS_NT_VALUE_LIST);
    // Null nodes are left out: of null1, a and null2 only a arrives. The source keeps its three
    // children, so a now stands under both parents.
    target.AddChildren(&source);
    ASSERT_EQ(1u, target.GetChildCount());
    EXPECT_EQ(&a, target.GetChild(0));
    EXPECT_EQ(3u, source.GetChildCount());
    EXPECT_THROW(target.AddChild(nullptr), SEInvalidArgumentException);
    EXPECT_THROW(target.AddChildren(nullptr), SEInvalidArgumentException);
    // A leaf has no children to give, so this adds nothing and does not throw.
    target.AddChildren(&a);
    EXPECT_EQ(1u, target.GetChildCount());

    target.AddChild(&b);
    target.AddChild(&c);
    // Taking a child closes the gap: from a, b, c the call returns b, and c moves from index 2 to
    // 1.
    EXPECT_EQ(&b, target.TakeChild(1));
    ASSERT_EQ(2u, target.GetChildCount());
    EXPECT_EQ(&c, target.GetChild(1));
    // TakeChild reports a bad index with the standard exception, unlike GetChild and SetChild.
    EXPECT_THROW(target.TakeChild(5), std::out_of_range);
    // SetChild only replaces. An index equal to the count, here 2, is an error and does not
    // append.
    EXPECT_THROW(target.SetChild(2, &b), SEInvalidArgumentException);
    target.SetChild(0, &b);
    EXPECT_EQ(&b, target.GetChild(0));
    EXPECT_THROW(target.GetChild(2), SEInvalidArgumentException);
}

TEST(ParseNodes, IteratorWalksChildrenAndFailsPastTheEnd)
{
    PSNonTerminalParseNode empty(PS_NT_SELECT_LIST);
    PSNodeIterator none = empty.GetChildren();
    EXPECT_FALSE(none.HasMore());
    EXPECT_THROW(none.GetNext(), SEInvalidOperationException);
    // A null parent is refused on construction, before any call to GetNext.
    EXPECT_THROW(PSNodeIterator(nullptr), SEInvalidArgumentException);

    PSIdentifierParseNode a(NodeText("a"), false);
    empty.AddChild(&a);
    // A new iterator is taken after AddChild, so the test does not rest on how an existing one
    // reacts to a changed list.
    PSNodeIterator one = empty.GetChildren();
    ASSERT_TRUE(one.HasMore());
    EXPECT_EQ(&a, one.GetNext());
    EXPECT_FALSE(one.HasMore());
}

TEST(ParseNodes, TypeTextsAndFlagKeywords)
{
    EXPECT_EQ("RIGHT OUTER JOIN", Utf8(PSNonTerminalParseNode(PS_NT_OUTER_JOIN).ToString()));
    EXPECT_EQ("+", Utf8(PSNonTerminalParseNode(PS_NT_CONCAT_SIGN).ToString()));
    // A type without a text of its own answers with its enumerator's name.
    EXPECT_EQ("PS_NT_DATA_TYPE", Utf8(PSNonTerminalParseNode(PS_NT_DATA_TYPE).ToString()));
    EXPECT_EQ("d", Utf8(PSNonTerminalParseNode(PS_NT_DATE_LITERAL).ToString()));
    EXPECT_EQ("!=", Utf8(PSNonTerminalParseNode(PS_NT_NOT_EQUALS_OP).ToString()));
    EXPECT_EQ("PS_NT_SELECT_STATEMENT", Utf8(PSNonTerminalParseNode(PS_NT_SELECT_STATEMENT).GetLogString()));
    // Pins three numeric values, so that enumerators inserted or moved ahead of them do not shift
    // the numbering unnoticed.
    EXPECT_EQ(176, PS_NT_CYCLE_CLAUSE);
    EXPECT_EQ(117, PS_NT_OUTER_JOIN);
    EXPECT_EQ(168, PS_NT_WHERE_CLAUSE);

    // The trailing blank belongs to the text.
    EXPECT_EQ("? = ", Utf8(PSFlagParseNode(PS_NT_PROCEDURE_CALL, PS_FLAG_RETURNVAL).ToString()));
    EXPECT_EQ("USER", Utf8(PSFlagParseNode(PS_NT_VALUE, PS_FLAG_USER).ToString()));
    for (PSFlagValue noKeyword : {PS_FLAG_ALL_PRIVILEGES, PS_FLAG_CASCADE, PS_FLAG_PUBLIC, PS_FLAG_RESTRICT,
                                  PS_FLAG_USAGE, static_cast<PSFlagValue>(20), static_cast<PSFlagValue>(27)})
    {
        // Built outside the EXPECT_THROW: a flag without a keyword can be constructed, and it is
        // asking for its text that fails.
        PSFlagParseNode flag(PS_NT_DROP_BEHAVIOR, noKeyword);
        EXPECT_THROW(flag.ToString(), SEInvalidArgumentException) << noKeyword;
        EXPECT_THROW(flag.GetLogString(), SEInvalidArgumentException) << noKeyword;
    }
    PSFlagParseNode star(PS_NT_COLUMN_NAME, PS_FLAG_STAR);
    EXPECT_EQ(PS_NT_COLUMN_NAME, star.GetNonTerminalType());
    EXPECT_EQ("PS_DT_FLAG: *", Utf8(star.GetLogString()));
}

TEST(ParseNodes, LogStringsOfLeaves)
{
    EXPECT_EQ("PS_DT_NULL", Utf8(PSNullParseNode().GetLogString()));
    EXPECT_EQ("NULL", Utf8(PSNullParseNode().ToString()));
    EXPECT_EQ("PS_DT_PARAMETER: 3", Utf8(PSParameterParseNode(3, false).GetLogString()));
    EXPECT_EQ("?", Utf8(PSParameterParseNode(3, false).ToString()));
    EXPECT_EQ("PS_DT_IDENTIFIER: Abc", Utf8(PSIdentifierParseNode(NodeText("Abc"), true).GetLogString()));
    EXPECT_EQ("PS_DT_LITERAL: 'x'", Utf8(PSLiteralParseNode(NodeText("'x'"), PS_LITERAL_CHARSTR).GetLogString()));
    EXPECT_EQ("PS_DT_SCALARORAGGRFN: NOW", Utf8(PSScalarOrAggrFnParseNode(NodeText("NOW")).GetLogString()));
    EXPECT_EQ("PS_DT_INTERVAL_LITERAL: 1 2; Day-Hour Interval",
              Utf8(PSIntervalLiteralParseNode(PS_LITERAL_INTERVAL_DAY_TO_HOUR, NodeText("1 2"), 2, 6).GetLogString()));
    // A literal type that is no interval has an empty description, but the separator "; " is still
    // written.
    EXPECT_EQ("PS_DT_INTERVAL_LITERAL: x; ", Utf8(PSIntervalLiteralParseNode(PS_LITERAL_CHARSTR, NodeText("x"), 2, 6).GetLogString()));
}

TEST(ParseNodes, IntervalDataTypeTextsAndSqlTypes)
{
    // The first number is the leading field's precision and the second that of the seconds. Each
    // is printed only where the type uses it: SECOND with 9 and 3 shows just 3, and YEAR TO MONTH
    // with 4 and 9 just 4.
    PSIntervalDataTypeParseNode daySecond(PS_INTERVAL_DAY_TO_SECOND, 2, 6);
    EXPECT_EQ("INTERVAL DAY(2) TO SECOND(6)", Utf8(daySecond.ToString()));
    EXPECT_EQ("INTERVAL DAY TO SECOND", Utf8(daySecond.GetPlainTypeString()));
    EXPECT_EQ("PS_DT_INTERVAL_DATATYPE: INTERVAL DAY(2) TO SECOND(6); ", Utf8(daySecond.GetLogString()));
    PSIntervalDataTypeParseNode second(PS_INTERVAL_SECOND, 9, 3);
    EXPECT_EQ("INTERVAL SECOND(3)", Utf8(second.ToString()));
    EXPECT_EQ("INTERVAL SECOND", Utf8(second.GetPlainTypeString()));
    EXPECT_EQ("INTERVAL YEAR(4) TO MONTH", Utf8(PSIntervalDataTypeParseNode(PS_INTERVAL_YEAR_TO_MONTH, 4, 9).ToString()));

    // Indexed by the enumerator's value, so the order must follow PSIntervalDataType. The loop
    // runs up to PS_INTERVAL_SECOND; a kind added before it needs its code here too, or the loop
    // reads past the array.
    const short codes[] = {101, 107, 102, 103, 108, 109, 110, 104, 111, 112, 105, 113, 106};
    for (int kind = 0; kind <= PS_INTERVAL_SECOND; ++kind)
    {
        EXPECT_EQ(codes[kind], PSIntervalDataTypeParseNode(static_cast<PSIntervalDataType>(kind), 2, 6).GetSqlType());
    }
}

TEST(ParseNodes, CloneIsDeepAndDestroyLeavesTheOriginal)
{
    PSRootParseNode root;
    auto* top = new PSNonTerminalParseNode(PS_NT_SELECT_LIST);
    auto* middle = new PSNonTerminalParseNode(PS_NT_DERIVED_COLUMN);
    auto* leaf = new PSIdentifierParseNode(NodeText("x"), true);
    // Every node is registered by itself, because handing over the top does not hand over what
    // hangs below it.
    root.AddParseNode(top);
    root.AddParseNode(middle);
    root.AddParseNode(leaf);
    top->AddChild(middle);
    middle->AddChild(leaf);

    // The copy is not registered with the root, so the test has to destroy it itself.
    PSParseNode* copy = top->Clone();
    ASSERT_NE(copy, top);
    ASSERT_EQ(1u, copy->GetChildCount());
    EXPECT_NE(middle, copy->GetChild(0));
    EXPECT_NE(leaf, copy->GetChild(0)->GetChild(0));
    // Checked separately because the log string of an identifier does not show whether it was
    // quoted; the dump comparison below would miss a lost flag.
    EXPECT_TRUE(copy->GetChild(0)->GetChild(0)->IsQuoted());
    EXPECT_EQ(PSParseTreeLog::DumpToString(*top), PSParseTreeLog::DumpToString(*copy));
    DestroyNTParseNode(copy);
    // Walks the original once the copy is gone; a node shared by both trees would already be
    // destroyed.
    EXPECT_EQ("x", Utf8(top->GetChild(0)->GetChild(0)->ToString()));
}

TEST(ParseNodes, RootDestroysEachNodeOnceAndRemovesOnRequest)
{
    // Outside the inner block, so it can still be read after the root's destructor has run.
    int deaths = 0;
    {
        PSRootParseNode root;
        auto* a = new CountedNullNode(deaths);
        auto* b = new CountedNullNode(deaths);
        auto* c = new CountedNullNode(deaths);
        auto* list = new PSNonTerminalParseNode(PS_NT_VALUE_LIST);
        // The element type is spelled out because the braces mix two pointer types, from which
        // none can be deduced.
        for (PSParseNode* node : std::initializer_list<PSParseNode*>{a, b, c, list})
        {
            root.AddParseNode(node);
        }
        list->AddChild(a);
        list->AddChild(b);
        list->AddChild(c);
        // Taken out of its parent, b is still the root's.
        list->TakeChild(1);
        // Destroys c at once, although the list still has it as a child; the list must therefore
        // not touch its children when it is destroyed in turn.
        root.RemoveParseNode(c);
        EXPECT_EQ(1, deaths);
        EXPECT_THROW(root.RemoveParseNode(c), SEInvalidArgumentException);
    }
    // One death from RemoveParseNode and two from the root, for a and b. Had c been destroyed
    // again the count would be 4, and had b been lost with its parent link it would be 2.
    EXPECT_EQ(3, deaths);
}
