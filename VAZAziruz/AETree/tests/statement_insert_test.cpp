// INSERT and INSERT DEFAULT VALUES: the checks made while the node is
// made, the typing of the inserted literals, recursion and copies.
#include "statement_test_support.h"

#include "VAZAziruz/AETree/AESqlTypesLookupTable.h"
#include "VAZAziruz/AETree/Relational/AEDistinct.h"
#include "VAZAziruz/AETree/Relational/AETableConstructor.h"
#include "VAZAziruz/AETree/Statement/AEInsert.h"
#include "VAZAziruz/AETree/Statement/AEInsertDefaults.h"
#include "VAZAziruz/AETree/Value/AEDefault.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"

using namespace StatementTest;

namespace {

// Builds INSERT nodes over small targets and sources, and checks what the constructor refuses and
// what it changes in the expressions given to it. A column list is made from the target before the
// node takes that target, so that its columns read the table the node holds. Which conversions
// exist is decided by the fixture's conversion table, which the tests widen with Allow before they
// build a node. Rows are kept by shared pointers outside the node, so that a test can look at a
// literal, default or marker after the insert has typed it. The last test covers the form without
// a source, which holds the target alone.
const ColumnTypes THREE_INTEGERS = {{"a", SQL_INTEGER}, {"b", SQL_INTEGER}, {"c", SQL_INTEGER}};

// Integer to integer is permitted from the start, so tests on integer columns fail or pass on the
// rule they name and not on a conversion.
class Insert : public StatementNodes
{
protected:
    Insert() { Allow(SQL_INTEGER, SQL_INTEGER); }

    // INSERT INTO target (columns) SELECT ... FROM a source of the types.
    AutoPtr<AEInsert> Build(const ColumnTypes& in_target, const std::vector<tolva_uint16>& in_columns,
                            const ColumnTypes& in_source)
    {
        // The target must still be at hand when the list is made, since its columns are looked up
        // in it. An empty in_columns stands for an INSERT without a column list.
        AutoPtr<AETable> target = Target(in_target);
        AutoPtr<AEValueList> columns = ColumnsOf(*target, in_columns);
        return AutoPtr<AEInsert>(new AEInsert(target, columns, TableOfTypes("s", in_source), Context()));
    }
};

TEST_F(Insert, CountsOfValuesAndColumnsMustAgree)
{
    // Without a list the target's full width counts: two values against the three columns a, b and
    // c. The message gives the values first.
    EXPECT_TRUE(Raises([&] { Build(THREE_INTEGERS, {}, {{"x", SQL_INTEGER}, {"y", SQL_INTEGER}}); },
                       "InvalidNumberInsertValues", {"2", "3"}));
    // With a list its length counts and not the table's width: one value against two listed
    // columns gives 1 and 2.
    EXPECT_TRUE(Raises([&] { Build(THREE_INTEGERS, {0, 1}, {{"x", SQL_INTEGER}}); }, "InvalidNumberInsertValues",
                       {"1", "2"}));
    // Two values fit the two listed columns (c, a), although the table has three. The list is then
    // the third child, at index 2.
    AutoPtr<AEInsert> insert = Build(THREE_INTEGERS, {2, 0}, {{"x", SQL_INTEGER}, {"y", SQL_INTEGER}});
    EXPECT_EQ(3u, insert->GetChildCount());
    EXPECT_EQ(insert->GetInsertColumns(), insert->GetChild(2));
    EXPECT_EQ("AEInsert", Text(insert->GetLogString()));
    EXPECT_EQ(DSI::ExecutedSQLInfo::INSERT.GetCode(), insert->GetExecutedSQLInfo().GetCode());
}

TEST_F(Insert, AColumnNamedTwiceIsRefused)
{
    // The sources are as wide as the lists used with them, so the count check passes and the
    // duplicate is what remains to be refused.
    const ColumnTypes two = {{"x", SQL_INTEGER}, {"y", SQL_INTEGER}};
    const ColumnTypes three = {{"x", SQL_INTEGER}, {"y", SQL_INTEGER}, {"z", SQL_INTEGER}};
    // The repeat is tried side by side, with another column between, and at the end of the list.
    // Comparing neighbours alone would miss the second case, and looking for the first column
    // alone would miss the third.
    EXPECT_TRUE(Raises([&] { Build(THREE_INTEGERS, {0, 0}, two); }, "DuplicateInsertColumn", {"a"}));
    EXPECT_TRUE(Raises([&] { Build(THREE_INTEGERS, {0, 1, 0}, three); }, "DuplicateInsertColumn", {"a"}));
    EXPECT_TRUE(Raises([&] { Build(THREE_INTEGERS, {1, 2, 2}, three); }, "DuplicateInsertColumn", {"c"}));
}

// The conversion asked is from the source value's type to the target
// column's type; the message names the column's type first.
TEST_F(Insert, EachSourceColumnMustConvertToItsTargetColumn)
{
    // The first pair, integer to integer, is already permitted, so the result depends on the
    // second pair: a date going into a character column.
    const ColumnTypes target = {{"n", SQL_INTEGER}, {"t", SQL_VARCHAR}};
    const ColumnTypes source = {{"x", SQL_INTEGER}, {"y", SQL_TYPE_DATE}};
    // Only the reverse conversion of the second pair is there.
    Allow(SQL_VARCHAR, SQL_TYPE_DATE);
    EXPECT_TRUE(Raises([&] { Build(target, {}, source); }, "IncompatibleInsertType",
                       {TypeName(SQL_VARCHAR), TypeName(SQL_TYPE_DATE)}));
    // The list (n, t) names the same pairs explicitly, so the refusal must be the same as without
    // a list.
    EXPECT_TRUE(Raises([&] { Build(target, {0, 1}, source); }, "IncompatibleInsertType",
                       {TypeName(SQL_VARCHAR), TypeName(SQL_TYPE_DATE)}));
    Allow(SQL_TYPE_DATE, SQL_VARCHAR);
    AutoPtr<AEInsert> insert = Build(target, {}, source);
    // Without a column list there are just two children, which puts index 2 out of range.
    EXPECT_EQ(2u, insert->GetChildCount());
    EXPECT_TRUE(ThrowsInvalidArgument([&] { insert->GetChild(2); }));
    // A later validation repeats the conversion checks.
    Conversions().m_allowed.erase(std::make_pair(SQL_TYPE_DATE, SQL_VARCHAR));
    EXPECT_TRUE(Raises([&] { insert->Validate(); }, "IncompatibleInsertType"));
}

// Each case inserts the literal 5 into a table of one column and then reads the literal's type. A
// decimal column passes on its own type, a double column gives the type found in the lookup table,
// and a character column leaves the literal with the type it had.
TEST_F(Insert, LiteralsOfATableConstructorTakeTheirColumnsTypes)
{
    struct Case
    {
        tolva_int16 m_column;
        tolva_int16 m_expected;
    };
    // This is the type of such a literal before any insert has touched it. The metadata is cloned
    // because the temporary literal is gone at the end of the statement.
    AutoPtr<SqlTypeMetadata> literalType(
        AELiteral(PS_LITERAL_USINT, tolva_wstring("5"), false, true).GetMetadata()->Clone());
    const Case cases[] = {
        {SQL_DECIMAL, SQL_DECIMAL},
        {SQL_DOUBLE, AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, MakeType(SQL_DOUBLE).Get(), literalType.Get())},
        {SQL_VARCHAR, literalType->GetSqlType()},
    };
    for (const Case& c : cases)
    {
        // Both conversions are permitted, from the literal's own type and from the column's type
        // to itself, so the check passes whether the literal kept its type or took the column's.
        Allow(literalType->GetSqlType(), c.m_column);
        Allow(c.m_column, c.m_column);
        // The test keeps its own reference, because the insert changes this very object and the
        // result is read from it below.
        SharedPtr<AEValueExpr> literal = Literal(PS_LITERAL_USINT, "5");
        std::vector<SharedPtr<AEValueExpr> > row{literal};
        AutoPtr<AETable> target = Target({{"a", c.m_column}});
        AutoPtr<AEValueList> noColumns(new AEValueList());
        AEInsert insert(target, noColumns, AutoPtr<AERelationalExpr>(new AETableConstructor(ValueListOf(row))),
                        Context());
        EXPECT_EQ(c.m_expected, literal->GetMetadata()->GetSqlType()) << c.m_column;
    }
}

TEST_F(Insert, DefaultsOfATableConstructorTakeTheirColumnsTypes)
{
    Allow(SQL_VARCHAR, SQL_VARCHAR);
    SharedPtr<AEValueExpr> first(new AEDefault());
    SharedPtr<AEValueExpr> second(new AEDefault());
    std::vector<SharedPtr<AEValueExpr> > row{first, second};
    AutoPtr<AETable> target = Target({{"a", SQL_INTEGER}, {"b", SQL_VARCHAR}, {"c", SQL_INTEGER}});
    // The insert takes the target over, so the reference is set up before that. It stays usable
    // while the insert lives.
    AETable& table = *target;
    // Listed as (c, b).
    AutoPtr<AEValueList> columns = ColumnsOf(table, {2, 1});
    AEInsert insert(target, columns, AutoPtr<AERelationalExpr>(new AETableConstructor(ValueListOf(row))), Context());
    // The first value belongs to c, column 2, and the second to b, column 1. Pairing by table
    // order would give them a and b instead. The metadata itself is compared, so an equal type in
    // another object would not do.
    EXPECT_EQ(table.GetColumn(2)->GetMetadata(), first->GetMetadata());
    EXPECT_EQ(table.GetColumn(1)->GetMetadata(), second->GetMetadata());
}

// A marker of a VALUES row takes its target column's type, which then
// converts to itself.
TEST_F(Insert, MarkersOfTheRowsTakeTheirColumnsTypes)
{
    Allow(SQL_VARCHAR, SQL_VARCHAR);
    SharedPtr<AEValueExpr> marker(new AEParameter(1, false, Context()));
    std::vector<SharedPtr<AEValueExpr> > row{marker};
    AutoPtr<AETable> target = Target({{"a", SQL_INTEGER}, {"b", SQL_VARCHAR}});
    // The list names b alone, so the single marker must become a character value. Matching it to
    // the table's first column would make it an integer.
    AutoPtr<AEValueList> columns = ColumnsOf(*target, {1});
    AEInsert insert(target, columns, AutoPtr<AERelationalExpr>(new AETableConstructor(ValueListOf(row))), Context());
    EXPECT_EQ(SQL_VARCHAR, marker->GetMetadata()->GetSqlType());
}

// A list has to be taken out before another can be set, and a second take finds nothing. The
// list's parent follows these steps: null while it is out, and the insert again once it is back.
TEST_F(Insert, ColumnListIsTakenAndSetOnce)
{
    AutoPtr<AEInsert> insert = Build(THREE_INTEGERS, {0}, {{"x", SQL_INTEGER}});
    // The plain pointer stays usable throughout, since the list only moves from the insert to
    // taken and back.
    AEValueList* list = insert->GetInsertColumns();
    EXPECT_TRUE(ThrowsInvalidOperation([&] { insert->SetInsertColumns(AutoPtr<AEValueList>(new AEValueList())); },
                                       "SetInsertColumns"));
    AutoPtr<AEValueList> taken = insert->TakeInsertColumns();
    EXPECT_EQ(list, taken.Get());
    EXPECT_EQ(nullptr, taken->GetParent());
    EXPECT_TRUE(ThrowsInvalidOperation([&] { insert->TakeInsertColumns(); }, "TakeInsertColumns"));
    // The place is empty at this point, so the null list is the only ground for the refusal.
    EXPECT_TRUE(ThrowsInvalidArgument([&] { insert->SetInsertColumns(AutoPtr<AEValueList>()); }));
    insert->SetInsertColumns(taken);
    EXPECT_EQ(insert.Get(), list->GetParent());

    // A null list is not the same as an empty one: an empty list means that no columns were named,
    // while null is refused. The source may not be null either.
    EXPECT_TRUE(ThrowsInvalidArgument([&] {
        AEInsert bad(Target(THREE_INTEGERS), AutoPtr<AEValueList>(), TableOfTypes("s", {{"x", SQL_INTEGER}}),
                     Context());
    }));
    EXPECT_TRUE(ThrowsInvalidArgument([&] {
        AEInsert bad(Target(THREE_INTEGERS), AutoPtr<AEValueList>(new AEValueList()), AutoPtr<AERelationalExpr>(),
                     Context());
    }));
}

TEST_F(Insert, RecursionIsTheTargetTableInTheSource)
{
    AutoPtr<AEInsert> plain = Build(THREE_INTEGERS, {0}, {{"x", SQL_INTEGER}});
    EXPECT_FALSE(plain->IsRecursive());

    AutoPtr<AETable> target = Target({{"a", SQL_INTEGER}});
    // The source reads the target's table through a second table node and below a DISTINCT. The
    // search must therefore go down into the source and compare tables, not node addresses.
    AutoPtr<AERelationalExpr> source(new AEDistinct(AutoPtr<AERelationalExpr>(Target({{"a", SQL_INTEGER}}).Detach())));
    AutoPtr<AEValueList> noColumns(new AEValueList());
    AEInsert recursive(target, noColumns, source, Context());
    // This first question settles the answer, so it has to come before the source is exchanged.
    EXPECT_TRUE(recursive.IsRecursive());
    // The answer is kept: a source changed later is not walked again.
    AutoPtr<AERelationalExpr> distinct = recursive.TakeRightOperand();
    recursive.SetRightOperand(AutoPtr<AERelationalExpr>(TableOfTypes("s", {{"x", SQL_INTEGER}})));
    EXPECT_TRUE(recursive.IsRecursive());
}

TEST_F(Insert, CopyReadsItsOwnTargetTable)
{
    AutoPtr<AETable> target = Target(THREE_INTEGERS);
    AutoPtr<AEValueList> columns = ColumnsOf(*target, {1, 2});
    AutoPtr<AERelationalExpr> source(Target({{"x", SQL_INTEGER}, {"y", SQL_INTEGER}}).Detach());
    AutoPtr<AEInsert> insert(new AEInsert(target, columns, source, Context()));
    AutoPtr<AEInsert> copy(insert->Clone());
    // The list is (b, c), so node 1 is the column c.
    const AEColumn* column = copy->GetInsertColumns()->GetNode(1)->GetAsColumn();
    EXPECT_EQ(copy->GetTargetTable(), column->GetNamedRelationalExpr());
    EXPECT_NE(insert->GetTargetTable(), copy->GetTargetTable());
    // The original is destroyed before the name is read. A copied column that still depended on
    // the original's target would have nothing left to read from.
    insert.Clear();
    tolva_wstring name;
    column->GetName(name);
    EXPECT_EQ("c", Text(name));
    // A copy of a checked node is checked.
    copy->Validate();
}

TEST_F(Insert, InsertDefaultsHoldsTheTargetAlone)
{
    AEInsertDefaults insert(Target(THREE_INTEGERS));
    EXPECT_EQ(AE_NT_STMT_INSERTDEFAULTS, insert.GetNodeType());
    EXPECT_EQ(1u, insert.GetChildCount());
    EXPECT_EQ(insert.GetTargetTable(), insert.GetChild(0));
    EXPECT_EQ("AEInsertDefaults", Text(insert.GetLogString()));
    EXPECT_EQ(DSI::ExecutedSQLInfo::INSERT.GetCode(), insert.GetExecutedSQLInfo().GetCode());
    insert.Validate();
    // The exchange hands back the former target, with three columns, and leaves the new one, with
    // one column, in the node.
    AutoPtr<AETable> old = insert.ReplaceOperand(Target({{"z", SQL_INTEGER}}));
    EXPECT_EQ(3, old->GetColumnCount());
    EXPECT_EQ(1, insert.GetTargetTable()->GetColumnCount());
    AutoPtr<AEInsertDefaults> copy(insert.Clone());
    EXPECT_NE(insert.GetTargetTable(), copy->GetTargetTable());
    EXPECT_TRUE(ThrowsInvalidArgument([] { AEInsertDefaults bad{AutoPtr<AETable>()}; }));
}

} // namespace
