// UNPIVOT: the carried, measure and unpivot columns, their types, the
// mapping the execution reads, and copies.
#include "relational_test_support.h"

#include "VAZAziruz/AETree/Relational/AEUnpivot.h"

using namespace RelationalTest;

namespace {

// Builds UNPIVOT nodes over small typed sources and checks the columns derived from them: source
// columns that no group names come first, then the measures, then the unpivot columns. Build turns
// a compact description into a source table, a list of groups and the node, while Label supplies
// typed or NULL labels. The tests then read names, types and the column mapping back from the
// node. Refused groups and the independence of a clone are covered last.
typedef std::vector<std::pair<std::string, tolva_int16> > Columns;

// The coercion handler passed to the nodes is a member of the base fixture, so it outlives the
// nodes a test body holds.
class Unpivot : public RelationalNodes
{
protected:
    // The source relation; each group names source columns by number and
    // may carry labels.
    struct Group
    {
        // Zero-based positions in the source. The n-th entry feeds the n-th measure, so a group
        // needs as many columns as there are measures.
        std::vector<tolva_uint16> m_columns;
        std::vector<SharedPtr<AEValueExpr> > m_labels;
    };

    // Ownership of the source and the groups passes to the returned node. A label list is made
    // only for a group that has labels.
    AutoPtr<AEUnpivot> Build(const Columns& in_source, const std::vector<std::string>& in_measures,
                             const std::vector<std::string>& in_unpivots, const std::vector<Group>& in_groups,
                             bool in_includeNulls = false)
    {
        // Has to exist before the groups, because their column references point at this relation.
        // Passing it to the node later moves the ownership, not the object, so the references stay
        // valid.
        AutoPtr<AERelationalExpr> source = TableOfTypes("s", in_source);
        AutoPtr<AEUnpivotGroupDefinitionList> groups(new AEUnpivotGroupDefinitionList());
        for (const Group& group : in_groups)
        {
            std::vector<SharedPtr<AEValueExpr> > columns;
            for (tolva_uint16 column : group.m_columns)
            {
                columns.push_back(ColumnOf(*source, column));
            }
            // Stays null for a group without labels, which makes the node derive a label from the
            // column names.
            AutoPtr<AEValueList> labels;
            if (!group.m_labels.empty())
            {
                labels = ValueListOf(group.m_labels);
            }
            groups->AddNode(SharedPtr<AEUnpivotGroupDefinition>(new AEUnpivotGroupDefinition(ValueListOf(columns), labels)));
        }
        return AutoPtr<AEUnpivot>(new AEUnpivot(source, Names(in_measures), Names(in_unpivots), groups, m_handler,
                                                in_includeNulls, tolva_wstring("u")));
    }

    static std::vector<tolva_wstring> Names(const std::vector<std::string>& in_names)
    {
        std::vector<tolva_wstring> names;
        for (const std::string& name : in_names)
        {
            names.push_back(tolva_wstring(name));
        }
        return names;
    }

    // A label of the given type; a NULL label is of kind AENull.
    static SharedPtr<AEValueExpr> Label(const std::string& in_text, tolva_int16 in_type, bool in_isNull = false)
    {
        TestValue* label = new TestValue(in_text);
        // The length counts the whole text, quotes included: 'first' is 7 and 'second' is 8.
        label->Typed(in_type, static_cast<tolva_uint32>(in_text.size()));
        label->GetMetadata()->SetLengthOrIntervalPrecision(in_text.size());
        // The kind decides whether a label counts as NULL; the text plays no part in it.
        label->m_kind = in_isNull ? AE_NT_VX_NULL : AE_NT_VX_LITERAL;
        return SharedPtr<AEValueExpr>(label);
    }

    // Turns the enumerators into numbers for comparison with a literal list: 0 is a carried
    // column, 1 a measure and 2 an unpivot column.
    static std::vector<int> TypesOf(const AEUnpivot& in_node)
    {
        std::vector<int> types;
        for (UnpivotColumnType type : in_node.GetColumnTypes())
        {
            types.push_back(type);
        }
        return types;
    }
};

TEST_F(Unpivot, QuartersBecomeRowsBesideTheCarriedColumn)
{
    // The groups name columns 1 and 2, so id, in no group, is carried through to the output.
    AutoPtr<AEUnpivot> node = Build({{"id", SQL_INTEGER}, {"q1", SQL_INTEGER}, {"q2", SQL_INTEGER}}, {"amount"},
                                    {"quarter"}, {{{1}, {}}, {{2}, {}}});
    EXPECT_EQ((std::vector<std::string>{"id", "amount", "quarter"}), ColumnNames(*node));
    EXPECT_EQ((std::vector<int>{0, 1, 2}), TypesOf(*node));
    // What an entry counts depends on the kind of column: the source column number for a carried
    // one, the position within the group for a measure, the position within the labels for an
    // unpivot column. Here all three happen to be 0.
    EXPECT_EQ((std::vector<tolva_uint16>{0, 0, 0}), node->GetUnpivotGroupDefMapping());
    EXPECT_EQ((std::vector<tolva_uint16>{0}), node->GetUnreferencedColumnNumbers());
    EXPECT_FALSE(node->IncludeNulls());
    // An unlabelled group's label is its column names joined by "_".
    SqlTypeMetadata* quarter = node->GetColumn(2)->GetMetadata();
    EXPECT_EQ(SQL_WVARCHAR, quarter->GetSqlType());
    // The derived labels are q1 and q2, both two characters long.
    EXPECT_EQ(2u, quarter->GetLengthOrIntervalPrecision());
    EXPECT_EQ(SQL_INTEGER, node->GetColumn(1)->GetMetadata()->GetSqlType());
    tolva_wstring table;
    node->GetColumn(1)->GetTableName(table);
    EXPECT_EQ("u", Text(table));
    EXPECT_FALSE(node->GetColumn(1)->IsUnnamed());
    EXPECT_EQ("AEUnpivot: Alias=\"u\" MeasureCols={\"amount\"} UnpivotCols={\"quarter\"}", Text(node->GetLogString()));

    EXPECT_EQ(2u, node->GetChildCount());
    // The source is child 0 and the group list is child 1, which is why index 2 is refused below.
    EXPECT_EQ(node->GetUnpivotGroupDefinitionList(), node->GetChild(1));
    EXPECT_EQ(node.Get(), node->GetChild(1)->GetParent());
    EXPECT_TRUE(ThrowsInvalidArgument([&] { node->GetChild(2); }));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { node->GetColumn(3); }));
    node->GetTableName(table);
    EXPECT_EQ("u", Text(table));
}

TEST_F(Unpivot, MeasureAndLabelColumnsTakeTheCommonTypeOfTheGroups)
{
    AutoPtr<AEUnpivot> node =
        Build({{"x1", SQL_SMALLINT}, {"y1", SQL_CHAR}, {"x2", SQL_BIGINT}, {"y2", SQL_VARCHAR}, {"k", SQL_DOUBLE}},
              {"a", "b"}, {"which"},
              {{{0, 1}, {Label("'first'", SQL_VARCHAR)}}, {{2, 3}, {Label("'second'", SQL_VARCHAR)}}});
    EXPECT_EQ((std::vector<std::string>{"k", "a", "b", "which"}), ColumnNames(*node));
    // Carried k is source column 4, a and b are the first and second column of a group, and which
    // is the first label.
    EXPECT_EQ((std::vector<tolva_uint16>{4, 0, 1, 0}), node->GetUnpivotGroupDefMapping());
    // Measure a draws on x1 and x2, SMALLINT and BIGINT, so it takes the wider type. Measure b
    // likewise combines CHAR and VARCHAR into VARCHAR.
    EXPECT_EQ(SQL_BIGINT, node->GetColumn(1)->GetMetadata()->GetSqlType());
    EXPECT_EQ(SQL_VARCHAR, node->GetColumn(2)->GetMetadata()->GetSqlType());
    EXPECT_EQ(SQL_VARCHAR, node->GetColumn(3)->GetMetadata()->GetSqlType());
    // The longer of the two labels sets the length: 8 for 'second' against 7 for 'first'.
    EXPECT_EQ(8u, node->GetColumn(3)->GetMetadata()->GetLengthOrIntervalPrecision());

    // A column named in two groups counts once; the output may be wider
    // than the source.
    AutoPtr<AEUnpivot> wide = Build({{"ab", SQL_INTEGER}, {"cde", SQL_INTEGER}}, {"m1", "m2"}, {"p"},
                                    {{{0, 1}, {}}, {{1, 0}, {}}});
    EXPECT_EQ((std::vector<std::string>{"m1", "m2", "p"}), ColumnNames(*wide));
    EXPECT_TRUE(wide->GetUnreferencedColumnNumbers().empty());
    // ab_cde
    EXPECT_EQ(6u, wide->GetColumn(2)->GetMetadata()->GetLengthOrIntervalPrecision());
}

TEST_F(Unpivot, NullLabelsTypeTheColumnOnlyWhenAllAreNull)
{
    AutoPtr<AEUnpivot> mixed = Build({{"a", SQL_INTEGER}, {"b", SQL_INTEGER}}, {"m"}, {"p"},
                                     {{{0}, {Label("NULL", SQL_INTEGER, true)}}, {{1}, {Label("'xyz'", SQL_CHAR)}}});
    // The NULL label's INTEGER is left out, so the character label alone decides. With no carried
    // column, the unpivot column is number 1.
    EXPECT_EQ(SQL_CHAR, mixed->GetColumn(1)->GetMetadata()->GetSqlType());

    AutoPtr<AEUnpivot> allNull =
        Build({{"a", SQL_INTEGER}, {"b", SQL_INTEGER}}, {"m"}, {"p"},
              {{{0}, {Label("NULL", SQL_CHAR, true)}}, {{1}, {Label("NULL", SQL_DOUBLE, true)}}}, true);
    // With nothing but NULL labels their declared types do count, and CHAR with DOUBLE gives
    // DOUBLE.
    EXPECT_EQ(SQL_DOUBLE, allNull->GetColumn(1)->GetMetadata()->GetSqlType());
    EXPECT_TRUE(allNull->IncludeNulls());
}

TEST_F(Unpivot, GroupsThatCannotMeetOrDoNotFitAreRefused)
{
    // Both columns would feed measure m, but INTEGER and DATE have no common type.
    EXPECT_TRUE(Raises([&] {
        Build({{"a", SQL_INTEGER}, {"d", SQL_TYPE_DATE}}, {"m"}, {"p"}, {{{0}, {}}, {{1}, {}}});
    }, "IncompatibleColumnTypes"));
    // A group with fewer columns than measures.
    EXPECT_TRUE(ThrowsInvalidArgument([&] {
        // The second group supplies one column for the two measures m and n.
        Build({{"a", SQL_INTEGER}, {"b", SQL_INTEGER}}, {"m", "n"}, {"p"}, {{{0, 1}, {}}, {{1}, {}}});
    }));
    EXPECT_TRUE(ThrowsInvalidArgument([&] {
        // A null group list is refused by the constructor itself.
        AEUnpivot bad(Table("s", {"a"}), {}, {}, AutoPtr<AEUnpivotGroupDefinitionList>(), m_handler, false,
                      tolva_wstring("u"));
    }));
}

TEST_F(Unpivot, CopyHasTheSameColumnsWithoutDerivingThemAgain)
{
    AutoPtr<AEUnpivot> node = Build({{"id", SQL_INTEGER}, {"q1", SQL_INTEGER}, {"q2", SQL_INTEGER}}, {"amount"},
                                    {"quarter"}, {{{1}, {}}, {{2}, {}}}, true);
    AutoPtr<AEUnpivot> copy(node->Clone());
    EXPECT_EQ(ColumnNames(*node), ColumnNames(*copy));
    EXPECT_EQ(TypesOf(*node), TypesOf(*copy));
    EXPECT_EQ(node->GetUnpivotGroupDefMapping(), copy->GetUnpivotGroupDefMapping());
    EXPECT_EQ(node->GetUnreferencedColumnNumbers(), copy->GetUnreferencedColumnNumbers());
    EXPECT_EQ(Text(node->GetLogString()), Text(copy->GetLogString()));
    EXPECT_TRUE(copy->IncludeNulls());
    // Equal names and types are not enough: the copy must hold its own column objects and group
    // list, with the list's parent set to the copy.
    EXPECT_NE(node->GetColumn(2), copy->GetColumn(2));
    EXPECT_NE(node->GetUnpivotGroupDefinitionList(), copy->GetUnpivotGroupDefinitionList());
    EXPECT_EQ(copy.Get(), copy->GetUnpivotGroupDefinitionList()->GetParent());
    // Destroying the source first means the next read succeeds only if the copy's metadata does
    // not depend on it.
    node.Clear();
    EXPECT_EQ(2u, copy->GetColumn(2)->GetMetadata()->GetLengthOrIntervalPrecision());
}

} // namespace
