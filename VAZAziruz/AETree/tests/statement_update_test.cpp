// SET clauses, their lists, and the searched DELETE, UPDATE and UPSERT.
#include "statement_test_support.h"

#include "VAZAziruz/AETree/Statement/AESearchedDelete.h"
#include "VAZAziruz/AETree/Statement/AESearchedUpdate.h"
#include "VAZAziruz/AETree/Statement/AESearchedUpsert.h"
#include "VAZAziruz/AETree/Statement/AESetClauseList.h"
#include "VAZAziruz/AETree/Value/AEDefault.h"

using namespace StatementTest;

namespace {

// The tests name these columns by position: 0 is a, 1 the decimal d, 2 the character column c and
// 3 is A. Columns 0 and 3 differ only in case, which the duplicate check relies on, so reordering
// the list breaks the tests.
const ColumnTypes UPDATED_COLUMNS = {{"a", SQL_INTEGER}, {"d", SQL_DECIMAL}, {"c", SQL_VARCHAR}, {"A", SQL_INTEGER}};

class Update : public StatementNodes
{
protected:
    // SET clauses of the target's columns to a literal 5 each.
    static AutoPtr<AESetClauseList> SetList(AETable& in_table, const std::vector<tolva_uint16>& in_columns)
    {
        // Each clause gets a literal of its own, because building a clause may change the type of
        // the literal it is given. Repeated positions are accepted here; {0, 1, 0} yields three
        // clauses.
        AutoPtr<AESetClauseList> list(new AESetClauseList());
        for (tolva_uint16 column : in_columns)
        {
            list->AddNode(SharedPtr<AESetClause>(new AESetClause(ColumnRef(in_table, column),
                                                                 Literal(PS_LITERAL_USINT, "5"))));
        }
        return list;
    }
};

// The constructor of a SET clause changes the literal in place when the column is decimal, and
// leaves it alone when the column is a character one.
TEST_F(Update, SetClauseRetypesANumericLiteralForItsColumn)
{
    AutoPtr<AETable> table = Target(UPDATED_COLUMNS);
    SharedPtr<AEValueExpr> literal = Literal(PS_LITERAL_USINT, "5");
    // The type is noted before a clause is built, as the test's pointer shares the literal with
    // the clause and sees the change. An untouched literal of the same kind must still have this
    // type.
    const tolva_int16 literalType = literal->GetMetadata()->GetSqlType();
    AESetClause decimal(ColumnRef(*table, 1), literal);
    EXPECT_EQ(SQL_DECIMAL, literal->GetMetadata()->GetSqlType());
    SharedPtr<AEValueExpr> text = Literal(PS_LITERAL_USINT, "5");
    AESetClause character(ColumnRef(*table, 2), text);
    EXPECT_EQ(literalType, text->GetMetadata()->GetSqlType());

    EXPECT_EQ(2u, decimal.GetChildCount());
    // Column and value are both children of the clause and link back to it, although the holders
    // are shared.
    EXPECT_EQ(&decimal, decimal.GetColumn()->GetParent());
    EXPECT_EQ(&decimal, decimal.GetValue()->GetParent());
    EXPECT_EQ("AESetClause", Text(decimal.GetLogString()));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { AESetClause bad(SharedPtr<AEColumn>(), Literal(PS_LITERAL_USINT, "1")); }));

    // The copy has its own value, linked to the copy, and that value keeps the decimal type it was
    // given in the source.
    AutoPtr<AESetClause> copy(decimal.Clone());
    EXPECT_NE(decimal.GetValue(), copy->GetValue());
    EXPECT_EQ(copy.Get(), copy->GetValue()->GetParent());
    EXPECT_EQ(SQL_DECIMAL, copy->GetValue()->GetMetadata()->GetSqlType());
}

TEST_F(Update, SetListRefusesAColumnSetTwiceByItsExactName)
{
    AutoPtr<AETable> table = Target(UPDATED_COLUMNS);
    // Column 0 appears first and third. Adding it twice is allowed; the repeat is reported only by
    // Validate, with the column's name as the parameter.
    AutoPtr<AESetClauseList> twice = SetList(*table, {0, 1, 0});
    EXPECT_TRUE(Raises([&] { twice->Validate(); }, "DuplicatedUpdateColumnName", {"a"}));
    // a and A are different columns.
    SetList(*table, {0, 3})->Validate();
    // A SET list without clauses is an invalid tree, a different error from a repeated column.
    EXPECT_TRUE(Raises([] { AESetClauseList().Validate(); }, "InvalidAET"));

    // Copying does not validate, so even the list with the repeat can be cloned, and its clauses
    // are new nodes under the new list.
    AutoPtr<AESetClauseList> copy(twice->Clone());
    ASSERT_EQ(3u, copy->GetChildCount());
    EXPECT_NE(twice->GetChild(0), copy->GetChild(0));
    EXPECT_EQ(copy.Get(), copy->GetChild(2)->GetParent());
}

TEST_F(Update, StatementsHoldTargetSetListAndCondition)
{
    AutoPtr<AETable> target = Target(UPDATED_COLUMNS);
    // The repeated column is deliberate: it makes the statement fail in Validate further down,
    // while the constructor still accepts it.
    AutoPtr<AESetClauseList> list = SetList(*target, {0, 0});
    AESearchedUpdate update(target, list, True());
    EXPECT_EQ(3u, update.GetChildCount());
    // The SET list is the middle child, after the target and before the condition, so valid
    // indexes run from 0 to 2.
    EXPECT_EQ(update.GetSetClauseList(), update.GetChild(1));
    EXPECT_TRUE(ThrowsInvalidArgument([&] { update.GetChild(3); }));
    EXPECT_EQ(DSI::ExecutedSQLInfo::UPDATE_WHERE.GetCode(), update.GetExecutedSQLInfo().GetCode());
    // Validating the statement runs the list's duplicate check.
    EXPECT_TRUE(Raises([&] { update.Validate(); }, "DuplicatedUpdateColumnName", {"a"}));

    // The UPDATE took over the first table and list, so the UPSERT needs a pair of its own.
    AutoPtr<AETable> upsertTarget = Target(UPDATED_COLUMNS);
    AutoPtr<AESetClauseList> upsertList = SetList(*upsertTarget, {1});
    AESearchedUpsert upsert(upsertTarget, upsertList, True());
    EXPECT_EQ(AE_NT_STMT_SEARCHEDUPSERT, upsert.GetNodeType());
    EXPECT_EQ("AESearchedUpsert", Text(upsert.GetLogString()));
    EXPECT_EQ(3u, upsert.GetChildCount());
    // A list with one column passes; an exception here would fail the test.
    upsert.Validate();

    AESearchedDelete remove(Target(UPDATED_COLUMNS), True());
    EXPECT_EQ(2u, remove.GetChildCount());
    EXPECT_EQ(AE_NT_BX_BOOLEANTRUE, remove.GetSearchCond()->GetNodeType());
    EXPECT_EQ(DSI::ExecutedSQLInfo::DELETE_WHERE.GetCode(), remove.GetExecutedSQLInfo().GetCode());
    // The condition is the right operand of a DELETE. It can be taken once, a second take finds
    // the slot empty and throws, and setting it again makes the statement whole.
    AutoPtr<AEBooleanExpr> condition = remove.TakeRightOperand();
    EXPECT_TRUE(ThrowsInvalidOperation([&] { remove.TakeRightOperand(); }, "TakeRightOperand"));
    remove.SetRightOperand(condition);

    // Each call leaves out one operand, in turn the condition, the SET list and the target, so the
    // null check is tried at a different position each time.
    const std::function<void()> refused[] = {
        [&] { AESearchedDelete bad(Target(UPDATED_COLUMNS), AutoPtr<AEBooleanExpr>()); },
        [&] { AESearchedUpdate bad(Target(UPDATED_COLUMNS), AutoPtr<AESetClauseList>(), True()); },
        [&] { AESearchedUpsert bad(AutoPtr<AETable>(), AutoPtr<AESetClauseList>(new AESetClauseList()), True()); },
    };
    for (const std::function<void()>& call : refused)
    {
        EXPECT_TRUE(ThrowsInvalidArgument(call));
    }
}

TEST_F(Update, DefaultsOfTheSetListTakeTheirColumnsTypes)
{
    // UPDATE and UPSERT must behave alike, so both run through the same steps, and the flag is
    // printed to tell which one failed.
    for (bool upsert : {false, true})
    {
        AutoPtr<AETable> target = Target(UPDATED_COLUMNS);
        AETable& table = *target;
        // The test keeps a share in the value, so it can read the metadata after the clause, the
        // list and the statement have taken it in.
        SharedPtr<AEValueExpr> value(new AEDefault());
        AutoPtr<AESetClauseList> list(new AESetClauseList());
        list->AddNode(SharedPtr<AESetClause>(new AESetClause(ColumnRef(table, 2), value)));
        // The two branches create different classes, and the conditional operator needs one common
        // pointer type, hence the casts to the base.
        AutoPtr<AERowCountStatement> statement(
            upsert ? static_cast<AERowCountStatement*>(new AESearchedUpsert(target, list, True()))
                   : static_cast<AERowCountStatement*>(new AESearchedUpdate(target, list, True())));
        // The comparison is with the metadata of column 2 itself, so a default that merely had
        // some character type would not pass.
        EXPECT_EQ(table.GetColumn(2)->GetMetadata(), value->GetMetadata()) << upsert;
    }
}

// Every copy, UPSERT included, reads its own target table: a copy whose
// references still named the source's table would fail once the source is
// gone.
TEST_F(Update, CopiesReadTheirOwnTargetTable)
{
    AutoPtr<AETable> updateTarget = Target(UPDATED_COLUMNS);
    AutoPtr<AESetClauseList> updateList = SetList(*updateTarget, {2});
    AutoPtr<AESearchedUpdate> update(new AESearchedUpdate(updateTarget, updateList, True()));
    AutoPtr<AETable> upsertTarget = Target(UPDATED_COLUMNS);
    AutoPtr<AESetClauseList> upsertList = SetList(*upsertTarget, {2});
    AutoPtr<AESearchedUpsert> upsert(new AESearchedUpsert(upsertTarget, upsertList, True()));

    AutoPtr<AESearchedUpdate> updateCopy(update->Clone());
    AutoPtr<AESearchedUpsert> upsertCopy(upsert->Clone());
    // The sources are freed before the copies are read, so the copies have to answer from what
    // they own themselves.
    update.Clear();
    upsert.Clear();
    const AEColumn* updated = updateCopy->GetSetClauseList()->GetNode(0)->GetColumn();
    const AEColumn* upserted = upsertCopy->GetSetClauseList()->GetNode(0)->GetColumn();
    // The column inside the copied SET clause must point at the copied target, which means cloning
    // redirects the reference as well as copying the node.
    EXPECT_EQ(updateCopy->GetTargetTable(), updated->GetNamedRelationalExpr());
    EXPECT_EQ(upsertCopy->GetTargetTable(), upserted->GetNamedRelationalExpr());
    tolva_wstring name;
    upserted->GetName(name);
    EXPECT_EQ("c", Text(name));

    AESearchedDelete remove(Target(UPDATED_COLUMNS), True());
    AutoPtr<AESearchedDelete> removeCopy(remove.Clone());
    EXPECT_NE(remove.GetTargetTable(), removeCopy->GetTargetTable());
    // The copied table is a new node that still remembers the table it came from. The source
    // statement stays alive here so that the address can be compared.
    EXPECT_EQ(&remove.GetTargetTable()[0], removeCopy->GetTargetTable()->GetOrigin());
}

} // namespace
