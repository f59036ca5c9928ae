// The value expression base, the unary value base and the value, pivot and
// unpivot lists.
#include "AETreeTestNodes.h"
#include "AETreeTestSupport.h"

#include "Support/ILogger.h"
#include "VAZAziruz/AEBuilder/AEQColumnName.h"
#include "VAZAziruz/AETree/AEPivotColumnList.h"
#include "VAZAziruz/AETree/AEUnpivotGroupDefinitionList.h"
#include "VAZAziruz/AETree/AEValueList.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <sql.h>

using namespace AETreeTest;

namespace {

// Keeps the trace lines, formatted.
class RecordingLogger : public ILogger
{
public:
    const tolva_string& GetLocale() const override { return m_locale; }
    // Reporting the trace level lets through callers that ask for the level before they write;
    // with a lower level no lines might arrive.
    LogLevel GetLogLevel() const override { return LOG_TRACE; }
    void LogDebug(const tolva_char*, const tolva_char*, const tolva_char*, const tolva_char*, ...) override {}
    void LogError(const tolva_char*, const tolva_char*, const tolva_char*, const ErrorException&) override {}
    void LogError(const tolva_char*, const tolva_char*, const tolva_char*, const tolva_char*, ...) override {}
    void LogFatal(const tolva_char*, const tolva_char*, const tolva_char*, const tolva_char*, ...) override {}
    void LogFunctionEntrance(const tolva_char*, const tolva_char* in_className, const tolva_char* in_function) override
    {
        // Entrance lines get the prefix "enter", so a test can tell them from trace lines and
        // check where they fall in the sequence.
        m_lines.push_back(std::string("enter ") + in_className + "::" + in_function);
    }
    void LogInfo(const tolva_char*, const tolva_char*, const tolva_char*, const tolva_char*, ...) override {}
    void LogTrace(const tolva_char* in_namespace, const tolva_char* in_className, const tolva_char*,
                  const tolva_char* in_format, ...) override
    {
        // vsnprintf writes at most 511 characters and a terminating zero here. Longer lines are
        // cut, so a test that expects longer text needs a bigger buffer.
        char text[512];
        va_list args;
        va_start(args, in_format);
        // The format is really expanded, as a working logger would do. This is what lets a test
        // notice a column name that was wrongly passed as the format instead of as an argument.
        vsnprintf(text, sizeof(text), in_format, args);
        va_end(args);
        // The function name is left out of the line, so expected texts consist of namespace, class
        // and message alone.
        m_lines.push_back(std::string(in_namespace) + "::" + in_className + " " + text);
    }
    void LogWarning(const tolva_char*, const tolva_char*, const tolva_char*, const tolva_char*, ...) override {}
    void SetLocale(const tolva_string&) override {}
    void SetLogLevel(LogLevel) override {}

    std::vector<std::string> m_lines;

private:
    // GetLocale returns a reference, so the string must be a member that lives as long as the
    // logger.
    tolva_string m_locale;
};

TEST(AETreeValue, NewNodeAnswersTheDefaultColumnDescription)
{
    TestValue value;
    // The same object is read as an IColumn and as a const node, so that both ways of asking are
    // covered, as with IsUnnamed below.
    DSI::IColumn& column = value;
    const AEValueExpr& node = value;
    EXPECT_EQ(DSI::DSI_NULLABLE_UNKNOWN, column.IsNullable());
    EXPECT_EQ(DSI::DSI_SEARCHABLE, column.GetSearchable());
    EXPECT_EQ(DSI::DSI_READ_ONLY, column.GetUpdatable());
    EXPECT_EQ(DSI::DSI_COLLATING_IMPLICIT, column.GetCollatingCoercibility());
    EXPECT_TRUE(column.IsUnnamed() && node.IsUnnamed());
    EXPECT_TRUE(column.IsSortable());
    EXPECT_FALSE(column.IsAutoUnique() || column.IsCaseSensitive());
    EXPECT_EQ(0u, column.GetColumnSize());
    EXPECT_FALSE(column.GetCollation().IsNull());
    tolva_wstring name;
    tolva_wstring label;
    node.GetName(name);
    node.GetLabel(label);
    // Null and empty are different answers here: a new node has an empty, non-null name and base
    // name but a null label. Code that tests one of them with IsEmpty and another with IsNull
    // depends on this.
    EXPECT_TRUE(!name.IsNull() && name.IsEmpty());
    EXPECT_TRUE(label.IsNull());
    EXPECT_TRUE(node.GetBaseName().IsEmpty() && !node.GetBaseName().IsNull());
    EXPECT_FALSE(node.HasDynamicParameterExpr() || node.IsUntypedNull());
    EXPECT_EQ(nullptr, node.GetMaterializedExpr());
    // A node without a type throws when asked for it, although the column size above quietly
    // answers 0.
    EXPECT_TRUE(ThrowsInvalidOperation([&] { column.GetMetadata(); }, "GetMetadata", "AETree/Value/AEValueExpr"));
}

// With a type, the size is the type's column size for the stored size.
TEST(AETreeValue, ColumnSizeComesFromTheTypeForTheStoredSize)
{
    const struct
    {
        tolva_int16 m_sqlType;
        tolva_uint32 m_stored;
        tolva_uint32 m_size;
    } cases[] = {{SQL_INTEGER, 99, 10}, {SQL_VARCHAR, 99, 99}, {SQL_SMALLINT, 0, 5}};
    // INTEGER answers 10 and ignores the stored 99, SMALLINT answers 5 despite a stored 0, and
    // VARCHAR has no fixed size and gives back the stored 99.
    for (const auto& test : cases)
    {
        TestValue value;
        value.Typed(test.m_sqlType, test.m_stored);
        EXPECT_EQ(test.m_size, static_cast<DSI::IColumn&>(value).GetColumnSize()) << test.m_sqlType;
        EXPECT_EQ(test.m_sqlType, value.GetMetadata()->GetSqlType());
    }
}

TEST(AETreeValue, SetNameNamesAndOverridesTheBaseName)
{
    TestValue value;
    // A base name is set beforehand so that the test can tell overriding from filling in: after
    // SetName("x") the base name is "x", not "base". The label, which was never set, answers "x"
    // as well.
    value.Description().m_baseName = tolva_wstring("base");
    value.SetName(tolva_wstring("x"));
    DSI::IColumn& column = value;
    tolva_wstring name;
    tolva_wstring label;
    column.GetName(name);
    column.GetLabel(label);
    EXPECT_EQ("x", Text(name));
    EXPECT_EQ("x", Text(label));
    EXPECT_EQ("x", Text(column.GetBaseName()));
    EXPECT_FALSE(column.IsUnnamed());
}

TEST(AETreeValue, MatchNameComparesEachPartByItsQuoting)
{
    // The expression: column "C" of table "T", schema "S", catalog "K".
    TestValue value;
    value.Named("C", "T");
    value.Description().m_schemaName = tolva_wstring("S");
    value.Description().m_catalogName = tolva_wstring("K");
    struct Case
    {
        const char* m_column;
        bool m_columnQuoted;
        // An empty table or schema means that the name does not give that part, so it is not
        // compared. The column has to match in each case.
        const char* m_table;
        bool m_tableQuoted;
        const char* m_schema;
        // This flag governs the parts written without quotes and the next one governs quoted
        // parts. Each part follows its own quoting, so one name can be compared under both rules.
        bool m_caseSensitive;
        bool m_quotedCaseSensitive;
        bool m_matches;
    };
    // Take column "c" against "C". Unquoted with m_caseSensitive false it matches; quoted with
    // m_quotedCaseSensitive true it does not; quoted with that flag false it matches again. The
    // row with the quoted table "t" fails on the table alone, since its unquoted column matches.
    const Case cases[] = {
        {"c", false, "t", false, "", false, true, true},
        {"c", true, "t", false, "", false, true, false},
        {"c", true, "t", false, "", false, false, true},
        {"C", true, "T", true, "", true, true, true},
        {"c", false, "", false, "", false, false, true},
        {"c", false, "t", true, "", false, true, false},
        {"c", false, "", false, "s", false, true, true},
        {"c", false, "", false, "other", false, true, false},
        {"c", false, "", false, "", true, false, false},
        {"d", false, "", false, "", false, false, false},
        {"c", false, "u", false, "", false, false, false},
    };
    for (const Case& test : cases)
    {
        AEQColumnName name;
        name.m_column = tolva_wstring(test.m_column);
        name.m_isColumnQuoted = test.m_columnQuoted;
        name.m_table = tolva_wstring(test.m_table);
        name.m_isTableQuoted = test.m_tableQuoted;
        name.m_schema = tolva_wstring(test.m_schema);
        // The three parts are printed on failure because the assertion is shared by the whole
        // table and its line number would not tell the rows apart.
        EXPECT_EQ(test.m_matches, value.MatchName(name, test.m_caseSensitive, test.m_quotedCaseSensitive))
            << test.m_column << " " << test.m_table << " " << test.m_schema;
    }

    // An unnamed expression answers to no name.
    TestValue unnamed;
    // The comparison is as lenient as it can be, with both flags false, so the refusal comes from
    // the expression having no name.
    AEQColumnName empty;
    empty.m_column = tolva_wstring("c");
    EXPECT_FALSE(unnamed.MatchName(empty, false, false));

    AEQColumnName qualified;
    // The flag is set before the call to show that GetQColName fills in the name parts and leaves
    // this flag as the caller set it.
    qualified.m_isTableQuoted = true;
    value.GetQColName(qualified);
    EXPECT_EQ("C", Text(qualified.m_column));
    EXPECT_EQ("T", Text(qualified.m_table));
    EXPECT_EQ("S", Text(qualified.m_schema));
    EXPECT_EQ("K", Text(qualified.m_catalog));
    EXPECT_TRUE(qualified.m_isTableQuoted);
}

TEST(AETreeValue, CastsToAnotherValueClassThrowNamingTheCast)
{
    TestValue value;
    const AEValueExpr& node = value;
    // The calls alternate between the plain and the const reference, because the casts exist for
    // both and each should fail in the same way.
    const std::pair<const char*, std::function<void()> > casts[] = {
        {"GetAsColumn", [&] { value.GetAsColumn(); }},
        {"GetAsParameter", [&] { node.GetAsParameter(); }},
        {"GetAsLiteral", [&] { value.GetAsLiteral(); }},
        {"GetAsBinaryValueExpr", [&] { node.GetAsBinaryValueExpr(); }},
        {"GetAsUnaryValueExpr", [&] { value.GetAsUnaryValueExpr(); }},
        {"GetAsScalarFn", [&] { node.GetAsScalarFn(); }},
        {"GetAsSimpleWhenClause", [&] { value.GetAsSimpleWhenClause(); }},
        {"GetAsCustomAggregateFn", [&] { node.GetAsCustomAggregateFn(); }},
    };
    for (const auto& cast : casts)
    {
        // The exception must name the very cast that was called, so an override that forwards to
        // another cast would be caught.
        EXPECT_TRUE(ThrowsInvalidOperation(cast.second, cast.first, "AETree/Value/AEValueExpr")) << cast.first;
    }
    EXPECT_EQ(&value, value.GetAsValueExpr());
    TestUnaryValue unary(Value());
    EXPECT_TRUE(unary.IsUnaryValueExpr());
    EXPECT_EQ(&unary, unary.GetAsUnaryValueExpr());
    // A unary node refuses GetAsRename from its own class, so the reported location is
    // AEUnaryValueExpr instead of the general base.
    EXPECT_TRUE(ThrowsInvalidOperation([&] { unary.GetAsRename(); }, "GetAsRename", "AETree/Value/AEUnaryValueExpr"));
}

TEST(AETreeValue, CopyHasItsOwnDescriptionAndNoExecutionLink)
{
    TestValue value;
    value.Named("a")->Typed(SQL_INTEGER);
    // Both flags are set to true, away from their default of false, so the last check can tell
    // that they were copied and not just initialised.
    value.SetDynamicParameterFlag(true);
    value.SetUntypedNull(true);
    // Any address will do: the link is only recorded.
    value.SetMaterializedExpr(reinterpret_cast<ETValueExpr*>(&value));
    // A count of 0: the first holder takes it, its release frees it.
    SharedPtr<AEValueExpr> copy(value.Clone());
    EXPECT_EQ(nullptr, copy->GetMaterializedExpr());
    EXPECT_EQ(nullptr, copy->GetParent());
    // Renaming the copy must not reach the source, which still answers "a" below. The type is a
    // separate object too, with the same SQL type.
    static_cast<TestValue&>(*copy).Description().m_name = tolva_wstring("b");
    tolva_wstring name;
    value.GetName(name);
    EXPECT_EQ("a", Text(name));
    EXPECT_NE(value.GetMetadata(), copy->GetMetadata());
    EXPECT_EQ(SQL_INTEGER, copy->GetMetadata()->GetSqlType());
    EXPECT_TRUE(copy->HasDynamicParameterExpr() && copy->IsUntypedNull());
}

TEST(AETreeValue, UnaryValueAnswersTypesFromItsOperandAndNamesFromItself)
{
    // Built without an operand, the node cannot answer for type, nullability or description, and
    // throws instead of giving defaults. Its name still works, because that is kept in the node
    // itself.
    TestUnaryValue hollow;
    EXPECT_TRUE(ThrowsInvalidOperation([&] { hollow.GetMetadata(); }, "GetMetadata", "AETree/Value/AEUnaryValueExpr"));
    EXPECT_TRUE(ThrowsInvalidOperation([&] { static_cast<DSI::IColumn&>(hollow).IsNullable(); }, "IsNullable"));
    EXPECT_TRUE(ThrowsInvalidOperation([&] { hollow.GetColumnMetadata(); }, "GetColumnMetadata"));
    hollow.Description().m_name = tolva_wstring("own");
    tolva_wstring name;
    hollow.GetName(name);
    EXPECT_EQ("own", Text(name));

    SharedPtr<AEValueExpr> operand = NamedValue("inner");
    TestValue& inner = static_cast<TestValue&>(*operand);
    inner.Typed(SQL_VARCHAR, 40);
    inner.Description().m_nullable = DSI::DSI_NO_NULLS;
    // The operand's values differ from the defaults of a new node: length 40 and not nullable. The
    // answers below can therefore only have come from the operand.
    hollow.SetOperand(operand);
    DSI::IColumn& column = hollow;
    EXPECT_EQ(inner.GetMetadata(), column.GetMetadata());
    EXPECT_EQ(40u, column.GetColumnSize());
    EXPECT_EQ(DSI::DSI_NO_NULLS, column.IsNullable());
    // The description is the operand's own object, so its m_name is "inner" while GetName answers
    // "own". Code that needs this node's name should ask GetName.
    EXPECT_EQ(&inner.GetColumnMetadata(), &column.GetColumnMetadata());
    column.GetName(name);
    EXPECT_EQ("own", Text(name));
    // The name was written straight into the description without clearing m_unnamed, so the node
    // still counts as unnamed. The operand's being named does not change that; SetName would have
    // cleared the flag.
    EXPECT_TRUE(column.IsUnnamed());
}

TEST(AETreeValue, DynamicParameterFlagReachesTheSubtree)
{
    SharedPtr<AEValueList> list(new AEValueList());
    SharedPtr<AEValueExpr> deep = Value("deep");
    list->AddNode(deep);
    SharedPtr<AEValueExpr> negation(new TestUnaryValue(Value("neg")));
    // The tree is sum over negation and "right", with "neg" below the negation. Setting the flag
    // on the sum must therefore pass through two levels to reach "neg".
    TestBinaryValue sum(negation, Value("right"));
    sum.SetDynamicParameterExpr(true);
    EXPECT_TRUE(sum.HasDynamicParameterExpr());
    EXPECT_TRUE(negation->HasDynamicParameterExpr());
    EXPECT_TRUE(static_cast<AEValueExpr*>(negation->GetChild(0))->HasDynamicParameterExpr());
    EXPECT_TRUE(sum.GetRightOperand()->HasDynamicParameterExpr());

    EXPECT_FALSE(list->HasDynamicParameterExpr());
    list->SetDynamicParameterExpr(true);
    EXPECT_TRUE(list->HasDynamicParameterExpr() && deep->HasDynamicParameterExpr());
    // Clearing travels down like setting. A parameter flag that an element had by itself would be
    // lost this way, so a caller must know the state of the whole subtree.
    list->SetDynamicParameterExpr(false);
    EXPECT_FALSE(deep->HasDynamicParameterExpr());
}

// A name is written as it is, never read as a format.
TEST(AETreeValue, LogColumnWritesTheNameAndTypeUnchanged)
{
    TestValue value;
    // If the name were used as the format, "%s" would be expanded with an argument that was never
    // passed. The name must reach LogTrace as an argument.
    value.Named("100%s done")->Typed(SQL_INTEGER);
    RecordingLogger logger;
    static_cast<DSI::IColumn&>(value).LogColumn(&logger);
    ASSERT_EQ(3u, logger.m_lines.size());
    EXPECT_EQ("enter AEValueExpr::LogColumn", logger.m_lines[0]);
    EXPECT_EQ("Tolva::DSI::DSIColumn \tName: 100%s done", logger.m_lines[1]);
    // A result of 0 from find means that the line starts with this prefix. The length check after
    // it asks for some text behind the prefix without fixing how the type is written.
    EXPECT_EQ(0u, logger.m_lines[2].find("Tolva::DSI::DSIColumn \tType: "));
    EXPECT_LT(std::string("Tolva::DSI::DSIColumn \tType: ").size(), logger.m_lines[2].size());
}

TEST(AETreeValueList, EqualByLengthEquivalentByElements)
{
    auto listOf = [](std::vector<AENodeType> in_kinds) {
        AutoPtr<AEValueList> list(new AEValueList());
        for (AENodeType kind : in_kinds)
        {
            TestValue* value = new TestValue();
            // The node kind is what sets these elements apart; in everything else they are freshly
            // built test values.
            value->m_kind = kind;
            list->AddNode(SharedPtr<AEValueExpr>(value));
        }
        return list;
    };
    AutoPtr<AEValueList> three = listOf({AE_NT_VX_LITERAL, AE_NT_VX_NULL, AE_NT_VX_LITERAL});
    AutoPtr<AEValueList> same = listOf({AE_NT_VX_LITERAL, AE_NT_VX_NULL, AE_NT_VX_LITERAL});
    AutoPtr<AEValueList> other = listOf({AE_NT_VX_LITERAL, AE_NT_VX_LITERAL, AE_NT_VX_LITERAL});
    AutoPtr<AEValueList> two = listOf({AE_NT_VX_LITERAL, AE_NT_VX_NULL});
    // The third list differs from the first in its middle element alone, NULL against a literal.
    // IsEqual looks at the length, 3 and 3, and says yes; IsEquivalent goes through the elements
    // and says no.
    EXPECT_TRUE(three->IsEqual(other.Get()) && three->IsEquivalent(same.Get()));
    EXPECT_FALSE(three->IsEquivalent(other.Get()));
    EXPECT_FALSE(three->IsEqual(two.Get()));
    TestLeaf leaf;
    // A node that is not a list is never equal to one, even when the list is empty and there are
    // no elements to compare.
    EXPECT_FALSE(AEValueList().IsEqual(&leaf));
    EXPECT_EQ("AEValueList", Text(three->GetLogString()));
}

TEST(AETreeValueList, CloneGivesNewElementsUnderTheNewList)
{
    AEValueList list;
    list.AddNode(NamedValue("a"));
    list.AddNode(NamedValue("b"));
    // The list was built on the stack while the copy is on the heap, so the copy goes into a
    // holder that frees it.
    SharedPtr<AEValueList> copy(list.Clone());
    ASSERT_EQ(2u, copy->GetChildCount());
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_NE(list.GetChild(i), copy->GetChild(i));
        EXPECT_EQ(copy.Get(), copy->GetChild(i)->GetParent());
        // Cloning must not move the source's elements under the new list; their parent is still
        // the list they were added to.
        EXPECT_EQ(&list, list.GetChild(i)->GetParent());
    }
    EXPECT_EQ("b", LabelOf(copy->GetChild(1)));
}

TEST(AETreePivot, PivotValuesAndTheirList)
{
    SharedPtr<AEValueList> values(new AEValueList());
    values->AddNode(Value("v"));
    SharedPtr<AEPivotColumn> pivot(new AEPivotColumn(values));
    EXPECT_EQ("AEPivotColumn", Text(pivot->GetLogString()));
    // An empty name is refused by SetName. A pivot value without a name is one on which SetName
    // was never called, and its log string is then just the class name.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { pivot->SetName(tolva_wstring()); }));
    pivot->SetName(tolva_wstring("p1"));
    EXPECT_EQ("AEPivotColumn: p1", Text(pivot->GetLogString()));
    EXPECT_EQ(pivot.Get(), values->GetParent());
    // Braces are needed here: with parentheses the line would declare a function named none
    // instead of building a node, and nothing would throw.
    EXPECT_TRUE(ThrowsInvalidArgument([] { AEPivotColumn none{SharedPtr<AEValueList>()}; }));

    AEPivotColumnList pivots;
    pivots.AddNode(pivot);
    EXPECT_FALSE(pivots.HasDynamicParameterExpr());
    // The flag is set on the innermost list after the tree is complete. The pivot and its list see
    // it all the same, so they look to their children when asked and do not remember an answer
    // from the time of adding.
    values->SetDynamicParameterExpr(true);
    EXPECT_TRUE(pivot->HasDynamicParameterExpr() && pivots.HasDynamicParameterExpr());

    AutoPtr<AEPivotColumnList> copy(pivots.Clone());
    AEPivotColumn* copied = copy->GetNode(0);
    EXPECT_NE(pivot.Get(), copied);
    EXPECT_EQ("p1", Text(copied->GetName()));
    // The copy goes down to the value list, which is cloned and has the copied pivot as its
    // parent, not the source pivot.
    EXPECT_NE(values.Get(), copied->GetOperand());
    EXPECT_EQ(copied, copied->GetOperand()->GetParent());
    EXPECT_EQ(&pivots, pivots.GetAsPivotColumnList());
}

TEST(AETreeUnpivot, GroupsWithAndWithoutAliases)
{
    AutoPtr<AEValueList> columns(new AEValueList());
    columns->AddNode(NamedValue("a"));
    // A null alias list means that the group has no alias. The group then has one child, the
    // columns, and asking for index 1 is an argument error.
    SharedPtr<AEUnpivotGroupDefinition> bare(new AEUnpivotGroupDefinition(columns, AutoPtr<AEValueList>()));
    EXPECT_FALSE(bare->HasAlias());
    EXPECT_EQ(1u, bare->GetChildCount());
    EXPECT_TRUE(ThrowsInvalidArgument([&] { bare->GetChild(1); }));
    EXPECT_EQ(bare.Get(), bare->GetColumns()->GetParent());
    SharedPtr<AEUnpivotGroupDefinition> bareCopy(bare->Clone());
    EXPECT_FALSE(bareCopy->HasAlias());
    // The missing alias list stays null in the copy and does not turn into an empty list, so
    // HasAlias gives the same answer on both.
    EXPECT_EQ(nullptr, bareCopy->GetAliases());
    EXPECT_NE(bare->GetColumns(), bareCopy->GetColumns());
    // Columns are required, and a valid alias list does not make up for them.
    EXPECT_TRUE(ThrowsInvalidArgument(
        [] { AEUnpivotGroupDefinition none(AutoPtr<AEValueList>(), AutoPtr<AEValueList>(new AEValueList())); }));

    // Fresh lists are built for the second group because the first one has become the parent of
    // its own.
    AutoPtr<AEValueList> aliasColumns(new AEValueList());
    aliasColumns->AddNode(NamedValue("b"));
    AutoPtr<AEValueList> aliases(new AEValueList());
    aliases->AddNode(Value("'B'"));
    SharedPtr<AEUnpivotGroupDefinition> aliased(new AEUnpivotGroupDefinition(aliasColumns, aliases));
    EXPECT_TRUE(aliased->HasAlias());
    std::vector<AENode*> dependencies;
    aliased->GetDirectDependencies(dependencies);
    // Columns come before aliases, so a pass over the dependencies meets them in the same order in
    // each group that has both.
    EXPECT_EQ((std::vector<AENode*>{aliased->GetColumns(), aliased->GetAliases()}), dependencies);
    EXPECT_EQ(aliased.Get(), aliased->GetAsUnpivotGroupDefinition());

    AEUnpivotGroupDefinitionList groups;
    // One group of each form goes into the list, the bare one first. Checking HasAlias by index on
    // the copy shows both that the order is kept and that each group is cloned in its own form.
    groups.AddNode(bare);
    groups.AddNode(aliased);
    AutoPtr<AEUnpivotGroupDefinitionList> copy(groups.Clone());
    ASSERT_EQ(2u, copy->GetChildCount());
    EXPECT_TRUE(copy->GetNode(1)->HasAlias() && !copy->GetNode(0)->HasAlias());
    EXPECT_EQ(copy.Get(), copy->GetNode(1)->GetParent());
}

} // namespace
