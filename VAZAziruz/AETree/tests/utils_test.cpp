// Tests of the algebraic tree's utilities: names, searches, metadata copies and parameter checks.
#include "AETreeTestPredicates.h"

#include "DSI/DSIPropertyUtilities.h"
#include "VAZAziruz/AEBuilder/AEQColumnName.h"
#include "VAZAziruz/AETree/AEUtils.h"
#include "VAZAziruz/Parser/PSFlagParseNode.h"
#include "VAZAziruz/Parser/PSIdentifierParseNode.h"
#include "VAZAziruz/Parser/PSNonTerminalParseNode.h"
#include "VAZAziruz/Parser/PSNullParseNode.h"
#include "VAZAziruz/Parser/PSParameterParseNode.h"

#include <functional>
#include <memory>

using namespace AETreeTest;

namespace {

// Parse nodes owned by the test; the tree's nodes do not own their children.
class ParseNodes
{
public:
    // Takes ownership and hands the same pointer back, so a node can be created inside a larger
    // expression. Pass a freshly allocated node: adding one twice would delete it twice.
    PSParseNode* Add(PSParseNode* in_node)
    {
        m_nodes.emplace_back(in_node);
        return in_node;
    }
    // The children come from Name, Null, Flag or a nested Parent call and so are already owned
    // here; AddChild just links them. Their order matters, because the code under test finds
    // children by position.
    PSParseNode* Parent(PSNonTerminalType in_type, std::initializer_list<PSParseNode*> in_children)
    {
        PSParseNode* parent = Add(new PSNonTerminalParseNode(in_type));
        for (PSParseNode* child : in_children)
        {
            parent->AddChild(child);
        }
        return parent;
    }
    PSParseNode* Name(const char* in_text, bool in_quoted = false)
    {
        return Add(new PSIdentifierParseNode(tolva_wstring(in_text), in_quoted));
    }
    PSParseNode* Null() { return Add(new PSNullParseNode()); }
    // The node type is PS_NT_SET_QUANTIFIER for each flag, including the star that stands in a
    // column's place; the tests vary the flag value alone.
    PSParseNode* Flag(PSFlagValue in_flag) { return Add(new PSFlagParseNode(PS_NT_SET_QUANTIFIER, in_flag)); }

private:
    // Growing the vector moves the unique_ptrs and not the nodes, so pointers returned earlier
    // stay valid until this object goes.
    std::vector<std::unique_ptr<PSParseNode> > m_nodes;
};

// An empty string stands for a part that is not given.
std::string QualifierOf(const char* in_catalog, const char* in_schema, const char* in_table)
{
    AEQTableName name;
    name.m_catalog = tolva_wstring(in_catalog);
    name.m_schema = tolva_wstring(in_schema);
    name.m_table = tolva_wstring(in_table);
    return Text(AEUtils::GetQualifier(name));
}

// For tests that need typed values or a connection and statement; the UtilityNames tests work on
// plain names and parse nodes and use TEST without a fixture.
class Utilities : public PredicateTest
{
};

} // namespace

TEST(UtilityNames, NamesAsMessagesShowThem)
{
    struct Strip
    {
        const char* m_text;
        const char* m_result;
    };
    // One character goes from each end, and only if both ends have it: ''abc'' keeps its inner
    // pair and 'abc stays whole. A lone quote counts as both ends and leaves nothing.
    const Strip strips[] = {{"'", ""},         {"'abc'", "abc"},  {"'abc", "'abc"},   {"abc'", "abc'"},
                            {"''abc''", "'abc'"}, {"", ""},       {"''", ""},         {"x", "x"}};
    for (const Strip& s : strips)
    {
        EXPECT_EQ(s.m_result, Text(AEUtils::StripCharFromEnds(tolva_wstring(s.m_text), tolva_wstring("'")))) << s.m_text;
    }
    // Leading parts that are missing vanish with their dot, but once a catalog is given the later
    // dots stay: c..t marks the absent schema, and c.. keeps both dots even without a table.
    EXPECT_EQ("c.s.t", QualifierOf("c", "s", "t"));
    EXPECT_EQ("c..t", QualifierOf("c", "", "t"));
    EXPECT_EQ("s.t", QualifierOf("", "s", "t"));
    EXPECT_EQ("t", QualifierOf("", "", "t"));
    EXPECT_EQ("c..", QualifierOf("c", "", ""));
    EXPECT_EQ("", QualifierOf("", "", ""));

    AEQColumnName column;
    column.m_table = tolva_wstring("t");
    column.m_column = tolva_wstring("a");
    EXPECT_EQ("t.a", Text(AEUtils::GetQColString(column)));
    column.m_table.Clear();
    EXPECT_EQ("a", Text(AEUtils::GetQColString(column)));
    column.m_column.Clear();
    // Both table and column are empty by now. A missing table is fine, as the line before shows,
    // but a missing column is refused.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { AEUtils::GetQColString(column); }));
    // The cast selects the overload that takes a column node, which has to reject null itself.
    EXPECT_TRUE(ThrowsInvalidArgument([] { AEUtils::GetQColString(static_cast<const AEColumn*>(nullptr)); }));
}

TEST(UtilityNames, ParseTreeOperatorsAndQuantifiersInTheEnginesTerms)
{
    const std::pair<PSNonTerminalType, SEComparisonType> comparisons[] = {
        {PS_NT_EQUALS_OP, SE_COMP_EQ},           {PS_NT_NOT_EQUALS_OP, SE_COMP_NE},
        {PS_NT_GREATER_THAN_OP, SE_COMP_GT},     {PS_NT_GREATER_THAN_OR_EQUALS_OP, SE_COMP_GE},
        {PS_NT_LESS_THAN_OP, SE_COMP_LT},        {PS_NT_LESS_THAN_OR_EQUALS_OP, SE_COMP_LE}};
    for (const auto& c : comparisons)
    {
        EXPECT_EQ(c.second, AEUtils::TranslatePTComparisonType(c.first)) << c.first;
    }
    // LIKE is a predicate but has no counterpart among the comparison types, so it must throw and
    // not fall back to some default.
    EXPECT_TRUE(ThrowsInvalidArgument([] { AEUtils::TranslatePTComparisonType(PS_NT_LIKE); }));
    EXPECT_EQ(SE_QUANT_ALL, AEUtils::TranslatePTQuantifierFlag(PS_FLAG_ALL));
    EXPECT_EQ(SE_QUANT_ANY, AEUtils::TranslatePTQuantifierFlag(PS_FLAG_ANY));
    EXPECT_TRUE(ThrowsInvalidArgument([] { AEUtils::TranslatePTQuantifierFlag(PS_FLAG_DISTINCT); }));

    ParseNodes nodes;
    // The second argument of GetSetQuantifier is an index into these children: 0 is a null node, 1
    // DISTINCT, 2 ALL and 3 a star. An absent quantifier means ALL, while a flag that is no
    // quantifier makes the parse tree invalid.
    PSParseNode* call = nodes.Parent(PS_NT_AGGR_EXPRESSION,
                                     {nodes.Null(), nodes.Flag(PS_FLAG_DISTINCT), nodes.Flag(PS_FLAG_ALL),
                                      nodes.Flag(PS_FLAG_STAR)});
    EXPECT_EQ(SE_SQ_ALL, AEUtils::GetSetQuantifier(call, 0));
    EXPECT_EQ(SE_SQ_DISTINCT, AEUtils::GetSetQuantifier(call, 1));
    EXPECT_EQ(SE_SQ_ALL, AEUtils::GetSetQuantifier(call, 2));
    EXPECT_EQ("InvalidParseTree", ThrownBy([&] { AEUtils::GetSetQuantifier(call, 3); }).m_key);
}

TEST(UtilityNames, AColumnReferenceGivesItsFourNameParts)
{
    ParseNodes nodes;
    // One object serves all the calls below, so they also show that parts left by an earlier call
    // are overwritten: the catalog goes from c to empty in the second call.
    AEQColumnName name;
    AEUtils::GetColumnNames(
        nodes.Parent(PS_NT_COLUMN_REFERENCE, {nodes.Name("c"), nodes.Name("s"), nodes.Name("T", true), nodes.Name("a")}),
        name);
    EXPECT_EQ("c", Text(name.m_catalog));
    EXPECT_EQ("s", Text(name.m_schema));
    EXPECT_EQ("T", Text(name.m_table));
    // The quoted flag is kept for each part separately; only T was created as quoted.
    EXPECT_TRUE(name.m_isTableQuoted);
    EXPECT_FALSE(name.m_isSchemaQuoted);
    EXPECT_EQ("a", Text(name.m_column));

    // Here the star is a flag node and not an identifier, and the null nodes stand for the absent
    // catalog and schema. It is turned into the text * because a table precedes it.
    AEUtils::GetColumnNames(
        nodes.Parent(PS_NT_COLUMN_REFERENCE, {nodes.Null(), nodes.Null(), nodes.Name("t"), nodes.Flag(PS_FLAG_STAR)}),
        name);
    EXPECT_EQ("", Text(name.m_catalog));
    EXPECT_EQ("t", Text(name.m_table));
    EXPECT_EQ("*", Text(name.m_column)) << "t.*";
    AEUtils::GetColumnNames(
        nodes.Parent(PS_NT_COLUMN_REFERENCE, {nodes.Null(), nodes.Null(), nodes.Null(), nodes.Flag(PS_FLAG_STAR)}),
        name);
    EXPECT_EQ("", Text(name.m_column)) << "a star without a table names no column";
    EXPECT_EQ("InvalidParseTree",
              ThrownBy([&] {
                  // A reference needs its four positions filled, with null nodes where a part is
                  // absent; two children are refused even though they would read naturally as
                  // table and column.
                  AEUtils::GetColumnNames(nodes.Parent(PS_NT_COLUMN_REFERENCE, {nodes.Name("t"), nodes.Name("a")}), name);
              }).m_key);

    // The wanted identifier and the parameter sit one level down, so finding them requires
    // descending into the nested list and passing over b, which has the right type but another
    // text.
    PSParseNode* tree = nodes.Parent(
        PS_NT_VALUE_LIST, {nodes.Name("b"), nodes.Parent(PS_NT_VALUE_LIST, {nodes.Name("a"), nodes.Add(new PSParameterParseNode(1, false))})});
    PSParseNode* found = AEUtils::FindNextParseNodeOfType(tree, PS_DT_IDENTIFIER, tolva_wstring("a"));
    ASSERT_NE(nullptr, found);
    EXPECT_EQ("a", Text(found->ToString()));
    // The text is compared with case: A does not find a.
    EXPECT_EQ(nullptr, AEUtils::FindNextParseNodeOfType(tree, PS_DT_IDENTIFIER, tolva_wstring("A")));
    EXPECT_EQ(PS_DT_PARAMETER, AEUtils::FindNextParseNodeOfType(tree, PS_DT_PARAMETER, tolva_wstring())->GetDataType());
    // The inner list is a parent node too, so getting the outer one back shows that the search
    // tests its starting node before the children.
    EXPECT_EQ(tree, AEUtils::FindNextParseNodeOfType(tree, PS_DT_PARENT, tolva_wstring())) << "the node itself first";
}

TEST_F(Utilities, TreeSearchesAndDynamicParameters)
{
    // The raw pointer is kept just long enough to set the kind; marker then owns the node, and
    // both expressions below share it.
    TestValue* parameter = new TestValue("p");
    parameter->m_kind = AE_NT_VX_PARAMETER;
    SharedPtr<AEValueExpr> marker(parameter);
    TestUnaryValue negated(marker);
    TestBinaryValue sum(marker, ValueOf(SQL_INTEGER));
    EXPECT_TRUE(AEUtils::IsDynamicParameter(marker.Get()));
    // A parameter under a unary operator still counts as a dynamic parameter, but a sum with one
    // as an operand does not, although the search below finds that parameter inside it.
    EXPECT_TRUE(AEUtils::IsDynamicParameter(&negated));
    EXPECT_FALSE(AEUtils::IsDynamicParameter(&sum));
    EXPECT_EQ(marker.Get(), AEUtils::FindNextAENodeOfType(&sum, AE_NT_VX_PARAMETER));
    EXPECT_EQ(&sum, AEUtils::FindNextAENodeOfType(&sum, AE_NT_VX_ADD));
    EXPECT_EQ(nullptr, AEUtils::FindNextAENodeOfType(&sum, AE_NT_VX_COLUMN));
}

TEST_F(Utilities, ColumnMetadataCopiesTakeSizeNullabilityAndCollation)
{
    DSIColumnMetadata source(TypeRulesTest::Collation("fr"));
    source.m_charOrBinarySize = 12;
    source.m_nullable = DSI_NO_NULLS;
    source.m_collatingCoercibility = DSI_COLLATING_EXPLICIT;
    // Set so that the emptiness check on the target's name means something: the copy must leave
    // the name alone.
    source.m_name = tolva_wstring("kept apart");
    DSIColumnMetadata target;
    AEUtils::CopyColMetadata(&source, &target);
    EXPECT_EQ(12u, target.m_charOrBinarySize);
    EXPECT_EQ(DSI_NO_NULLS, target.m_nullable);
    EXPECT_EQ(DSI_COLLATING_EXPLICIT, target.m_collatingCoercibility);
    // The pointers are compared, so the collation object is shared and not duplicated.
    EXPECT_EQ(source.m_collation.Get(), target.m_collation.Get());
    EXPECT_TRUE(target.m_name.IsEmpty());
    // Copying an object onto itself must not drop the collation it holds.
    AEUtils::CopyColMetadata(&target, &target);
    EXPECT_EQ(source.m_collation.Get(), target.m_collation.Get());

    // The source is now a column expression and not a metadata object. The length 30 of its type
    // has to arrive as the character size, while nullability and collation come from the
    // description set below.
    SharedPtr<AEValueExpr> column = ValueOf(SQL_VARCHAR, 30);
    AsTyped(column.Get()).Description().m_nullable = DSI_NULLABLE;
    AsTyped(column.Get()).Description().m_collation = TypeRulesTest::Collation("de");
    DSIColumnMetadata fromColumn;
    // The cast picks the overload that reads from an IColumn.
    AEUtils::CopyColMetadata(static_cast<IColumn*>(column.Get()), &fromColumn);
    EXPECT_EQ(30u, fromColumn.m_charOrBinarySize);
    EXPECT_EQ(DSI_NULLABLE, fromColumn.m_nullable);
    EXPECT_EQ("de", Text(fromColumn.m_collation->GetCollationName()));
}

// What a connection allows of catalog and schema qualifiers: catalogs,
// schemas, and the current catalog.
TEST_F(Utilities, QualifiersFitWhatTheConnectionSupports)
{
    struct Case
    {
        const char* m_what;
        bool m_catalogs;
        bool m_schemas;
        // The connection's current catalog; empty when it has none.
        const char* m_current;
        const char* m_catalog;
        const char* m_schema;
        // Whether an empty catalog may be filled from the current one.
        bool m_useCurrent;
        // Null when the call must succeed. Otherwise the two adjusted names are not checked and
        // are left empty in the table.
        const char* m_error;
        const char* m_adjustedCatalog;
        const char* m_adjustedSchema;
    };
    // Without schema support a lone qualifier is taken as the catalog: schema db with no catalog
    // becomes catalog db with no schema. With c and s both given there is no such room, so the
    // schema is refused. The current catalog here fills in only when it is asked for; otherwise
    // the catalog stays empty.
    const Case cases[] = {
        {"both supported", true, true, "", "c", "s", true, nullptr, "c", "s"},
        {"no catalogs, a catalog", false, true, "", "c", "s", false, "CatalogNotSupported", "", ""},
        {"no catalogs, a schema", false, true, "", "", "s", true, nullptr, "", "s"},
        {"no schemas, a schema alone", true, false, "", "", "db", false, nullptr, "db", ""},
        {"no schemas, both", true, false, "", "c", "s", false, "SchemaNotSupported", "", ""},
        {"neither, a schema", false, false, "", "", "s", false, "SchemaNotSupported", "", ""},
        {"the current catalog", true, true, "here", "", "s", true, nullptr, "here", "s"},
        {"the current catalog unasked", true, true, "here", "", "s", false, nullptr, "", "s"},
        {"no current catalog", true, true, "", "", "s", true, nullptr, "", "s"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // A new engine's context reads the connection afresh.
        DSIPropertyUtilities::SetCatalogSupport(&Connection(), c.m_catalogs);
        DSIPropertyUtilities::SetSchemaSupport(&Connection(), c.m_schemas);
        Connection().SetProperty(DSI_CONN_CURRENT_CATALOG,
                                 AttributeData::MakeNewWStringAttributeData(tolva_wstring(c.m_current)));
        EngineTest::EngineTestDataEngine engine(Statement());
        tolva_wstring catalog(c.m_catalog);
        tolva_wstring schema(c.m_schema);
        // The names are captured by reference because the call rewrites them in place; the checks
        // after it read these same variables.
        const auto adjust = [&] { AEUtils::AdjustCatalogAndSchema(engine.GetContext(), catalog, schema, c.m_useCurrent); };
        if (nullptr != c.m_error)
        {
            ExpectEngineError(adjust, c.m_error, "HYC00");
            continue;
        }
        adjust();
        EXPECT_EQ(c.m_adjustedCatalog, Text(catalog));
        EXPECT_EQ(c.m_adjustedSchema, Text(schema));
    }
}

TEST_F(Utilities, AReadOnlyConnectionRefusesChanges)
{
    struct Case
    {
        bool m_readOnlySource;
        tolva_uint32 m_accessMode;
        bool m_refused;
    };
    // Either source is enough to refuse. The access mode 0 in the first row equals
    // SQL_MODE_READ_WRITE, so there the driver's own read-only property alone causes the refusal.
    const Case cases[] = {{true, 0, true}, {false, SQL_MODE_READ_ONLY, true}, {false, SQL_MODE_READ_WRITE, false}};
    for (const Case& c : cases)
    {
        // Both settings are written in each round, since the connection outlives the row and would
        // otherwise carry the previous row's values.
        DSIPropertyUtilities::SetReadOnly(&Connection(), c.m_readOnlySource);
        Connection().SetProperty(DSI_CONN_ACCESS_MODE, AttributeData::MakeNewUInt32AttributeData(c.m_accessMode));
        EngineTest::EngineTestDataEngine engine(Statement());
        const auto check = [&] { AEUtils::CheckReadOnly(engine.GetContext(), tolva_wstring("INSERT")); };
        if (c.m_refused)
        {
            // The operation name passed to the check comes back as the message parameter.
            ExpectEngineError(check, "InvalidOpDriverReadOnly", "42000", {"INSERT"});
        }
        else
        {
            EXPECT_NO_THROW(check());
        }
    }
}

TEST_F(Utilities, ParameterTypesAndNamesAreChecked)
{
    AutoVector<SqlTypeMetadata> types;
    EXPECT_NO_THROW(AEUtils::CheckNativeParameterForNullMetadata(types));
    // Detach makes the AutoPtr give up the metadata, so that the pointer stored in the vector
    // outlives the temporary.
    types.push_back(MakeType(SQL_INTEGER).Detach());
    EXPECT_NO_THROW(AEUtils::CheckNativeParameterForNullMetadata(types));
    // An empty list and a list of real types pass; a single null entry after a valid one is enough
    // to fail.
    types.push_back(nullptr);
    ExpectEngineError([&] { AEUtils::CheckNativeParameterForNullMetadata(types); }, "InvalidSqlDataTypeSpecified", "42000",
                   {"NULL"});

    // A and a differ in case alone, so they are distinct when the first argument is true and clash
    // when it is false. The error names a, the later of the two.
    const std::vector<tolva_wstring> names = {tolva_wstring("id"), tolva_wstring("A"), tolva_wstring("a")};
    EXPECT_NO_THROW(AEUtils::CheckNameUniqueness(true, names, tolva_wstring()));
    ExpectEngineError([&] { AEUtils::CheckNameUniqueness(false, names, tolva_wstring()); }, "NonUniqueColRef", "42000",
                   {"a"});
    // With a correlation name the same clash raises a different key, and that name comes first
    // among the parameters.
    ExpectEngineError([&] { AEUtils::CheckNameUniqueness(false, names, tolva_wstring("q")); },
                   "CorrelationSpecNonUniqueColumns", "42000", {"q", "a"});
}
