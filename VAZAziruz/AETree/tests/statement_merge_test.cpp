// MERGE: the counts and duplicates of its WHEN NOT MATCHED part, the need
// of a WHEN clause, the typing of the inserted values, children and copies.
#include "statement_test_support.h"

#include "VAZAziruz/AETree/Statement/AEMerge.h"
#include "VAZAziruz/AETree/Value/AEDefault.h"

using namespace StatementTest;

namespace {

// Builds MERGE nodes with either WHEN part present or absent, and checks the refusals, the typing
// of inserted values and the numbering of children. An empty set clause list stands for no WHEN
// MATCHED part, and an empty value list for no WHEN NOT MATCHED part. Literals and defaults take
// their type from the column they go into, while other values must have a permitted conversion.
// The decimal column between two integer ones makes it visible which column a value was matched
// to.
const ColumnTypes TARGET = {{"a", SQL_INTEGER}, {"b", SQL_DECIMAL}, {"c", SQL_INTEGER}};

// This fixture permits no conversions of its own, so a test that needs one has to call Allow
// before it builds the node.
class Merge : public StatementNodes
{
protected:
    // MERGE INTO target USING s ON TRUE [WHEN MATCHED THEN UPDATE SET a = 1]
    // [WHEN NOT MATCHED THEN INSERT (columns) VALUES (values)].
    AutoPtr<AEMerge> Build(bool in_matched, const std::vector<tolva_uint16>& in_columns,
                           std::vector<SharedPtr<AEValueExpr> > in_values)
    {
        AutoPtr<AETable> target = Target(TARGET);
        AutoPtr<AESetClauseList> setClauses(new AESetClauseList());
        // Leaving the list empty, rather than null, is how a test asks for a MERGE without a WHEN
        // MATCHED part.
        if (in_matched)
        {
            setClauses->AddNode(SharedPtr<AESetClause>(
                new AESetClause(ColumnRef(*target, 0), Literal(PS_LITERAL_USINT, "1"))));
        }
        // The set clause and the column list both refer to columns of the target, so they are made
        // before the node takes it.
        AutoPtr<AEValueList> columns = ColumnsOf(*target, in_columns);
        // The source comes from Target as well, with a column x of its own. The recursion test at
        // the end depends on this.
        return AutoPtr<AEMerge>(new AEMerge(target, AutoPtr<AERelationalExpr>(Target({{"x", SQL_INTEGER}}).Detach()),
                                            True(), setClauses, columns, ValueListOf(in_values), Conversions()));
    }

    // Makes a new literal for each value. The node types each literal by its column, and one
    // literal shared by an integer and a decimal column could not hold both types.
    static std::vector<SharedPtr<AEValueExpr> > Numbers(size_t in_count)
    {
        std::vector<SharedPtr<AEValueExpr> > values;
        for (size_t i = 0; i < in_count; ++i)
        {
            values.push_back(Literal(PS_LITERAL_USINT, "7"));
        }
        return values;
    }
};

TEST_F(Merge, CountsAndDuplicatesOfTheInsertedPart)
{
    struct Case
    {
        const char* m_what;
        std::vector<tolva_uint16> m_columns;
        size_t m_values;
        const char* m_key;
        std::vector<std::string> m_params;
    };
    // Without a list the message gives 0 columns, the length of the list and not the table's
    // width. In the second case a is listed twice as well, yet the count is what is reported, so
    // counting comes before the search for duplicates. The fourth case has three values for three
    // listed columns and so gets as far as that search.
    const Case cases[] = {
        {"two values, three columns", {}, 2, "InvalidNumberInsertValues", {"2", "0"}},
        {"four values, four listed", {0, 1, 2, 0}, 4, "InvalidNumberInsertValues", {"4", "4"}},
        {"one value, two listed", {0, 1}, 1, "InvalidNumberInsertValues", {"1", "2"}},
        {"a listed twice", {0, 1, 0}, 3, "DuplicateInsertColumn", {"a"}},
        {"nothing to do", {}, 0, "NoMergeOperationSpecified", {}},
    };
    for (const Case& c : cases)
    {
        // No case has a WHEN MATCHED part, which is why the last one, without columns and values,
        // leaves the statement nothing to do.
        EXPECT_TRUE(Raises([&] { Build(false, c.m_columns, Numbers(c.m_values)); }, c.m_key, c.m_params))
            << c.m_what;
    }
    // WHEN MATCHED alone: nothing to count or type.
    AutoPtr<AEMerge> matched = Build(true, {}, {});
    EXPECT_TRUE(matched->HasWhenMatchedClause());
    EXPECT_FALSE(matched->HasWhenNotMatchedClause());
}

TEST_F(Merge, InsertedValuesTakeOrConvertToTheirColumnsTypes)
{
    // The literals need no permitted conversion, since they take the column types. The middle one
    // goes into b and becomes a decimal.
    AutoPtr<AEMerge> merge = Build(false, {}, Numbers(3));
    EXPECT_EQ(SQL_DECIMAL, merge->GetInsertValues()->GetNode(1)->GetMetadata()->GetSqlType());
    SharedPtr<AEValueExpr> fallback(new AEDefault());
    // The list names b, so the default must refer to the metadata of column 1, not to that of the
    // table's first column.
    AutoPtr<AEMerge> defaulted = Build(false, {1}, {fallback});
    EXPECT_EQ(defaulted->GetTargetTable()->GetColumn(1)->GetMetadata(), fallback->GetMetadata());

    // A value that is no literal must convert, from its type to the column's.
    SharedPtr<AEValueExpr> date = ValueOf(SQL_TYPE_DATE);
    // The list is (c, a), so the date goes into c and the literal into a. The message names the
    // column's type before the value's.
    EXPECT_TRUE(Raises([&] { Build(false, {2, 0}, {date, Literal(PS_LITERAL_USINT, "1")}); },
                       "IncompatibleInsertType", {TypeName(SQL_INTEGER), TypeName(SQL_TYPE_DATE)}));
    // Permitting integer to date does not help, because the direction needed is from the value to
    // the column.
    Allow(SQL_INTEGER, SQL_TYPE_DATE);
    EXPECT_TRUE(Raises([&] { Build(false, {2, 0}, {date, Literal(PS_LITERAL_USINT, "1")}); },
                       "IncompatibleInsertType"));
    Allow(SQL_TYPE_DATE, SQL_INTEGER);
    AutoPtr<AEMerge> converted = Build(false, {2, 0}, {date, Literal(PS_LITERAL_USINT, "1")});
    // The conversion is only checked: the value keeps its own type and is not retyped as a literal
    // would be.
    EXPECT_EQ(SQL_TYPE_DATE, date->GetMetadata()->GetSqlType());
}

TEST_F(Merge, ColumnListIsAChildOnlyWhileItIsNotEmpty)
{
    // With a list there are six children, the last two being the column list at index 4 and the
    // values at index 5. The direct dependencies number one fewer than the children.
    AutoPtr<AEMerge> listed = Build(true, {1, 0}, Numbers(2));
    EXPECT_EQ(6u, listed->GetChildCount());
    EXPECT_EQ(listed->GetInsertColumnList(), listed->GetChild(4));
    EXPECT_EQ(listed->GetInsertValues(), listed->GetChild(5));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { listed->GetChild(6); }));
    std::vector<AENode*> dependencies;
    listed->GetDirectDependencies(dependencies);
    EXPECT_EQ(5u, dependencies.size());

    // Without a list there is no gap in the numbering: the values move up from index 4 plus one to
    // index 4, and index 5 is out of range.
    AutoPtr<AEMerge> unlisted = Build(false, {}, Numbers(3));
    EXPECT_EQ(5u, unlisted->GetChildCount());
    EXPECT_EQ(unlisted->GetInsertValues(), unlisted->GetChild(4));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { unlisted->GetChild(5); }));
    EXPECT_EQ(DSI::ExecutedSQLInfo::UNKNOWN_STATEMENT.GetCode(), unlisted->GetExecutedSQLInfo().GetCode());

    // The order of these calls matters. Setting is refused while a list is there, taking empties
    // the place, and only then does a null list fail for being null. The list goes back at the end
    // so that the node is whole for the validation.
    EXPECT_TRUE(Raises([&] { listed->SetInsertColumnList(AutoPtr<AEValueList>(new AEValueList())); },
                       "InvalidOperation", {"SetInsertColumnList", "AETree/Statement/AEMerge", "218"}));
    AutoPtr<AEValueList> taken = listed->TakeInsertColumnList();
    EXPECT_TRUE(Raises([&] { listed->TakeInsertColumnList(); }, "InvalidOperation",
                       {"TakeInsertColumnList", "AETree/Statement/AEMerge", "226"}));
    EXPECT_TRUE(Raises([&] { listed->SetInsertColumnList(AutoPtr<AEValueList>()); }, "InvalidArgument",
                       {"AETree/Statement/AEMerge", "217"}));
    listed->SetInsertColumnList(taken);
    // Checked once: a later validation changes nothing.
    listed->Validate();
}

TEST_F(Merge, CopyIsRefusedAndRecursionFound)
{
    AutoPtr<AEMerge> merge = Build(true, {}, {});
    // The refusal carries the name DefaultVisit and not Clone, so that is the name to expect.
    EXPECT_TRUE(ThrowsInvalidOperation([&] { merge->Clone(); }, "DefaultVisit"));
    // The source and the target are the same table.
    EXPECT_TRUE(merge->IsRecursive());
}

} // namespace
