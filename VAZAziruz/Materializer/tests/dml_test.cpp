// UPDATE, DELETE and INSERT through the result factories and the
// materializer over the writable store, with hand-built algebraic trees:
// parameter arrays (one tree built, then rebound), row counts per set or
// coalesced, failed sets left out, SET values computed on the old row, and
// what reaches the store.
#include "dml_support.h"

#include "VAZAziruz/AETree/Statement/AEInsert.h"
#include "VAZAziruz/AETree/Statement/AEInsertDefaults.h"
#include "VAZAziruz/AETree/Statement/AEModifiedRows.h"
#include "VAZAziruz/AETree/Statement/AESearchedDelete.h"
#include "VAZAziruz/AETree/Statement/AESearchedUpdate.h"
#include "VAZAziruz/AETree/Statement/AESearchedUpsert.h"
#include "VAZAziruz/AETree/Statement/AESetClauseList.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/ETree/Statement/ETRowCountStatement.h"
#include "VAZAziruz/Materializer/ETMaterializer.h"

#include <algorithm>

using namespace MaterializerTest;

namespace {

// t (a INTEGER, b VARCHAR of at most 8) holding a = 1 ... in_rows, b 'old'.
std::shared_ptr<StoreTable> Numbers(DmlStore& io_store, int in_rows, const std::string& in_name = "t")
{
    // With in_rows 0 the loop adds nothing and the table starts empty, as the insert tests need
    // it.
    std::vector<TestRow> rows;
    for (int i = 1; i <= in_rows; ++i)
    {
        rows.push_back({TestCell::Int(i), TestCell::Text("old")});
    }
    // The defaults -1 and dflt differ from every value the rows start with, so a cell filled from
    // a default can be told from a written one.
    StoreColumn a{"a", SQL_INTEGER, 0, TestCell::Int(-1)};
    StoreColumn b{"b", SQL_VARCHAR, 8, TestCell::Text("dflt")};
    return io_store.AddTable(in_name, {a, b}, rows);
}

AutoPtr<AESetClauseList> SetList(std::vector<std::pair<SharedPtr<AEValueExpr>, SharedPtr<AEValueExpr>>> in_clauses)
{
    AutoPtr<AESetClauseList> list(new AESetClauseList());
    for (auto& clause : in_clauses)
    {
        // The cast is unchecked: the first of each pair has to be a column, as ColumnOf builds it.
        SharedPtr<AEColumn> column(static_cast<AEColumn*>(clause.first.Get()));
        list->AddNode(SharedPtr<AESetClause>(new AESetClause(column, clause.second)));
    }
    return list;
}

// UPDATE t SET b = ?1 WHERE a = ?2.
AutoPtr<AEStatement> UpdateBWhereA(DmlStore& io_store)
{
    AETable* target = io_store.Open("t");
    // The tree takes ownership through this pointer. The plain target stays in use because the SET
    // and WHERE columns must refer to this very node.
    AutoPtr<AETable> owned(target);
    target->SetIsUpdate();
    // Index 1 is b. The list has to name the same columns as the SET clauses below.
    target->SetUpdatedColumnIndexes({1});
    AutoPtr<AESetClauseList> set = SetList({{ColumnOf(target, 1), Parameter(io_store, 1, SQL_VARCHAR)}});
    AutoPtr<AEBooleanExpr> where = Compare(io_store, SE_COMP_EQ, ColumnOf(target, 0), Parameter(io_store, 2));
    return AutoPtr<AEStatement>(new AESearchedUpdate(owned, set, where));
}

std::vector<tolva_int32> OneToTen()
{
    std::vector<tolva_int32> values;
    for (tolva_int32 i = 1; i <= 10; ++i)
    {
        values.push_back(i);
    }
    return values;
}

size_t CountOf(const std::vector<std::string>& in_log, const std::string& in_prefix)
{
    // Compares only the start of each line, so a prefix may leave out the details: batch update
    // also counts lines that go on with a size or columns. A line shorter than the prefix does not
    // match.
    return std::count_if(in_log.begin(), in_log.end(),
                         [&](const std::string& in_line) { return 0 == in_line.compare(0, in_prefix.size(), in_prefix); });
}

TEST(DmlTest, AnUpdateOverTenSetsBuildsOneTreeAndCountsEachSetOrAllTogether)
{
    for (bool coalesce : {false, true})
    {
        SCOPED_TRACE(coalesce ? "coalesced" : "per set");
        DmlStore store;
        if (coalesce)
        {
            // Set before the statement is made. With this value the array yields one count
            // labelled 0 instead of one count per set.
            store.SetConnectionProperty(DSI_CONN_PARAM_ARRAY_ROW_COUNTS, 2);
        }
        std::shared_ptr<StoreTable> t = Numbers(store, 10);
        DmlStatement statement(store, UpdateBWhereA(store));
        // Set 4 names no row.
        std::vector<tolva_int32> keys = OneToTen();
        // Index 3 is the fourth set. Its key 99 matches nothing, so row 4 keeps old, and the
        // coalesced count is 9 and not 10.
        keys[3] = 99;
        std::vector<std::string> texts;
        for (int i = 1; i <= 10; ++i)
        {
            texts.push_back("v" + std::to_string(i));
        }
        AutoPtr<TestSource> text = TextSource(1, texts);
        AutoPtr<TestSource> key = IntegerSource(2, keys);
        statement.Execute(10, {text.Get(), key.Get()});
        // A set that finds no row is still a success; only its count is 0.
        EXPECT_EQ(std::vector<DSIParamSetStatus>(10, DSI_PARAMSET_SUCCESS), statement.Statuses());
        const std::vector<std::string> perSet = {"1:1", "2:1", "3:1", "4:0", "5:1", "6:1", "7:1", "8:1", "9:1", "10:1"};
        const std::vector<std::string> counts = coalesce ? std::vector<std::string>{"0:9"} : perSet;
        EXPECT_EQ(counts, statement.RowCounts());
        EXPECT_EQ((Rows{{"1", "v1"}, {"2", "v2"}, {"3", "v3"}, {"4", "old"}, {"5", "v5"}, {"6", "v6"}, {"7", "v7"},
                        {"8", "v8"}, {"9", "v9"}, {"10", "v10"}}),
                  t->Text());
        // One tree, rebound for every set; one batch for the execution.
        EXPECT_EQ(1, statement.m_executor->m_materializers);
        EXPECT_EQ(1u, CountOf(t->m_log, "batch update ?"));
        EXPECT_EQ(1u, CountOf(t->m_log, "end"));

        // The same array again keeps the tree; a single set rebuilds it.
        statement.Execute(10, {text.Get(), key.Get()});
        EXPECT_EQ(1, statement.m_executor->m_materializers);
        EXPECT_EQ(counts, statement.RowCounts());
        // The sources still hold ten values, but with one set only the first of each is read: v1
        // for the row with a = 1.
        statement.Execute(1, {text.Get(), key.Get()});
        EXPECT_EQ(2, statement.m_executor->m_materializers);
        // Row 1 already holds v1 from the earlier runs and is counted all the same: the count is
        // of rows updated, not of values that changed.
        EXPECT_EQ((std::vector<std::string>{coalesce ? "0:1" : "1:1"}), statement.RowCounts());
    }
}

TEST(DmlTest, AFailingSetIsLeftOutAndWhatTheOtherSetsWroteStays)
{
    for (bool coalesce : {false, true})
    {
        SCOPED_TRACE(coalesce ? "coalesced" : "per set");
        DmlStore store;
        if (coalesce)
        {
            store.SetConnectionProperty(DSI_CONN_PARAM_ARRAY_ROW_COUNTS, 2);
        }
        std::shared_ptr<StoreTable> t = Numbers(store, 4);
        // The hook fails the write of one particular text. Only set 3 carries it, so the sets
        // before and after show what a failure leaves alone.
        t->m_onWrite = [](tolva_uint16, const TestCell& in_value) {
            if ("bad" == in_value.m_text)
            {
                throw ErrorException(DIAG_GENERAL_ERROR, 0, tolva_wstring("InvalidArgument"));
            }
        };
        DmlStatement statement(store, UpdateBWhereA(store));
        AutoPtr<TestSource> text = TextSource(1, {"w1", "w2", "bad", "w4"});
        AutoPtr<TestSource> key = IntegerSource(2, {1, 2, 3, 4});
        statement.Execute(4, {text.Get(), key.Get()});
        EXPECT_EQ((std::vector<DSIParamSetStatus>{DSI_PARAMSET_SUCCESS, DSI_PARAMSET_SUCCESS, DSI_PARAMSET_ERROR,
                                                  DSI_PARAMSET_SUCCESS}),
                  statement.Statuses());
        // The failed set has no entry at all, not a count of 0, so the list jumps from 2 to 4.
        // Coalesced, the three good sets add up to 3.
        const std::vector<std::string> counts =
            coalesce ? std::vector<std::string>{"0:3"} : std::vector<std::string>{"1:1", "2:1", "4:1"};
        EXPECT_EQ(counts, statement.RowCounts());
        EXPECT_EQ((Rows{{"1", "w1"}, {"2", "w2"}, {"3", "old"}, {"4", "w4"}}), t->Text());
        // The batch of the sets before the failure is finished, and the set
        // after it runs in a batch of its own.
        EXPECT_EQ(2u, CountOf(t->m_log, "batch update"));
        EXPECT_EQ(2u, CountOf(t->m_log, "end"));
        // The last thing the store saw is the end of a batch, so none was left open after the
        // failure.
        EXPECT_EQ("end", t->m_log.back());
    }
}

TEST(DmlTest, EverySetOfADeleteScansTheTableAgainAndADeleteWithoutWhereTakesEveryRow)
{
    DmlStore store;
    std::shared_ptr<StoreTable> t = Numbers(store, 5);
    {
        AETable* target = store.Open("t");
        AutoPtr<AETable> owned(target);
        target->SetIsDelete();
        AutoPtr<AEBooleanExpr> where = Compare(store, SE_COMP_EQ, ColumnOf(target, 0), Parameter(store, 1));
        DmlStatement statement(store, AutoPtr<AEStatement>(new AESearchedDelete(owned, where)));
        // The key 2 comes twice: set 1 deletes the row and set 2 finds it gone and counts 0. A
        // scan that was not repeated for each set could not give this. Keys 5 and 1 then leave
        // rows 3 and 4.
        AutoPtr<TestSource> key = IntegerSource(1, {2, 2, 5, 1});
        statement.Execute(4, {key.Get()});
        EXPECT_EQ((std::vector<std::string>{"1:1", "2:0", "3:1", "4:1"}), statement.RowCounts());
        EXPECT_EQ((Rows{{"3", "old"}, {"4", "old"}}), t->Text());
    }
    {
        AETable* target = store.Open("t");
        AutoPtr<AETable> owned(target);
        target->SetIsDelete();
        // A DELETE without WHERE is given a condition that is true for every row, so it takes the
        // two rows left by the first block.
        DmlStatement statement(store, AutoPtr<AEStatement>(new AESearchedDelete(owned, True())));
        statement.Execute(1);
        EXPECT_EQ((std::vector<std::string>{"1:2"}), statement.RowCounts());
        EXPECT_EQ(Rows(), t->Text());
        EXPECT_NE(std::string::npos, statement.ETreeLog().find("ETSearchedDelete\n    ETTable: ..t\n    ETBooleanTrue"))
            << statement.ETreeLog();
    }
}

// The fault mended: every right-hand side of a row's SET list is computed on
// the row as it was, so SET a = b, b = a swaps the two columns even on a
// store that shows each write at once.
TEST(DmlTest, SetValuesAreComputedOnTheRowBeforeAnyOfItsColumnsIsWritten)
{
    DmlStore store;
    StoreColumn a{"a", SQL_INTEGER, 0, TestCell::Null()};
    StoreColumn b{"b", SQL_INTEGER, 0, TestCell::Null()};
    std::shared_ptr<StoreTable> t =
        store.AddTable("t", {a, b}, {RowOf({"1", "10"}), RowOf({"2", "20"}), RowOf({"3", "30"})});
    AETable* target = store.Open("t");
    AutoPtr<AETable> owned(target);
    target->SetIsUpdate();
    target->SetUpdatedColumnIndexes({0, 1});
    AutoPtr<AESetClauseList> set =
        SetList({{ColumnOf(target, 0), ColumnOf(target, 1)}, {ColumnOf(target, 1), ColumnOf(target, 0)}});
    // Row 2 fails the condition and stays 2, 20, which gives a count of 2. The condition reads a,
    // one of the columns being written.
    AutoPtr<AEBooleanExpr> where = Compare(store, SE_COMP_NE, ColumnOf(target, 0), IntegerLiteral(2));
    DmlStatement statement(store, AutoPtr<AEStatement>(new AESearchedUpdate(owned, set, where)));
    statement.Execute(1);
    EXPECT_EQ((std::vector<std::string>{"1:2"}), statement.RowCounts());
    // Had a been written before b was computed, the first row would read 10, 10, because SET b = a
    // would then see the new a. The expected 10, 1 needs both old values.
    EXPECT_EQ((Rows{{"10", "1"}, {"2", "20"}, {"30", "3"}}), t->Text());
    // Both values were read before the first write of the row.
    const std::vector<std::string> expected = {"update 0", "write 0", "write 1", "finish"};
    // Looks for the start of the first updated row and compares the four entries from there: the
    // row is opened, both columns are written in SET order, and the row is finished.
    const auto first = std::find(t->m_log.begin(), t->m_log.end(), "update 0");
    ASSERT_NE(t->m_log.end(), first);
    EXPECT_EQ(expected, std::vector<std::string>(first, first + 4));
}

// SELECT <columns> FROM <table>.
AutoPtr<AERelationalExpr> Select(DmlStore& io_store, const std::string& in_table, const std::vector<tolva_uint16>& in_columns)
{
    AETable* table = io_store.Open(in_table);
    // The operand owns the table and moves into the projection; the columns go on referring to the
    // same node through the plain pointer.
    AutoPtr<AERelationalExpr> operand(table);
    std::vector<SharedPtr<AEValueExpr>> values;
    for (tolva_uint16 column : in_columns)
    {
        values.push_back(ColumnOf(table, column));
    }
    return AutoPtr<AERelationalExpr>(new AEProject(operand, ListOf(values)));
}

TEST(DmlTest, AnInsertWritesItsSourceRowsAndTheDefaultsOfTheColumnsItDoesNotName)
{
    DmlStore store;
    std::shared_ptr<StoreTable> t = Numbers(store, 0);
    // The null in the first column of the second row tells a null that was inserted from a default
    // that was filled in.
    store.AddTable("s", {{"x", SQL_INTEGER, 0, TestCell::Null()}, {"y", SQL_VARCHAR, 8, TestCell::Null()}},
                   {RowOf({"7", "'seven'"}), RowOf({"null", "'none'"})});
    {
        AutoPtr<AETable> target(store.Open("t"));
        // The empty column list stands for all columns of t in table order, so x goes to a and y
        // to b.
        DmlStatement statement(store, AutoPtr<AEStatement>(new AEInsert(target, AutoPtr<AEValueList>(new AEValueList()),
                                                                        Select(store, "s", {0, 1}), &store.Context())));
        // There are no parameters, yet the query runs once for each set: 2 sets of 2 rows add 4
        // rows.
        statement.Execute(2);
        EXPECT_EQ((std::vector<std::string>{"1:2", "2:2"}), statement.RowCounts());
    }
    {
        // INSERT INTO t (b) SELECT y FROM s: a gets its default.
        AETable* target = store.Open("t");
        AutoPtr<AETable> owned(target);
        DmlStatement statement(store, AutoPtr<AEStatement>(new AEInsert(owned, ListOf({ColumnOf(target, 1)}),
                                                                        Select(store, "s", {1}), &store.Context())));
        statement.Execute(1);
        EXPECT_EQ((std::vector<std::string>{"1:2"}), statement.RowCounts());
    }
    // The null taken from s stays a null in a, as the column was named by the insert. Only the
    // last two rows, whose insert names b alone, carry the default -1.
    EXPECT_EQ((Rows{{"7", "seven"},
                    {"<NULL>", "none"},
                    {"7", "seven"},
                    {"<NULL>", "none"},
                    {"-1", "seven"},
                    {"-1", "none"}}),
              t->Text());
    // One batch per execution, of an unknown size: the query cannot count its rows.
    EXPECT_EQ(2u, CountOf(t->m_log, "batch insert ?"));
    // One default for each of the two rows of the second insert; the first insert writes both
    // columns and asks for none.
    EXPECT_EQ(2u, CountOf(t->m_log, "default 0"));
}

TEST(DmlTest, InsertDefaultValuesWritesOneRowOfDefaultsPerSetInOneBatch)
{
    DmlStore store;
    std::shared_ptr<StoreTable> t = Numbers(store, 0);
    DmlStatement statement(store, AutoPtr<AEStatement>(new AEInsertDefaults(AutoPtr<AETable>(store.Open("t")))));
    // Each set adds exactly one row, so the number of rows is known at the start and the batch is
    // announced with size 3.
    statement.Execute(3);
    EXPECT_EQ((std::vector<std::string>{"1:1", "2:1", "3:1"}), statement.RowCounts());
    EXPECT_EQ((Rows{{"-1", "dflt"}, {"-1", "dflt"}, {"-1", "dflt"}}), t->Text());
    EXPECT_EQ(1u, CountOf(t->m_log, "batch insert 3"));
    EXPECT_EQ(1u, CountOf(t->m_log, "end"));
}

TEST(DmlTest, AValueTheTableCutsFailsItsSetNamingTheSetClause)
{
    DmlStore store;
    std::shared_ptr<StoreTable> t = Numbers(store, 2);
    // Builds a new tree on each call, because a tree is handed over to the statement or
    // materializer that uses it.
    const auto update = [&](tolva_int32 in_key) {
        AETable* target = store.Open("t");
        AutoPtr<AETable> owned(target);
        target->SetIsUpdate();
        target->SetUpdatedColumnIndexes({0, 1});
        // SET a = 5, b = 'much too long': b holds at most 8 characters.
        AutoPtr<AESetClauseList> set =
            SetList({{ColumnOf(target, 0), IntegerLiteral(5)}, {ColumnOf(target, 1), TextLiteral("much too long")}});
        AutoPtr<AEBooleanExpr> where = Compare(store, SE_COMP_EQ, ColumnOf(target, 0), IntegerLiteral(in_key));
        return AutoPtr<AEStatement>(new AESearchedUpdate(owned, set, where));
    };
    {
        DmlStatement statement(store, update(1));
        statement.Execute(1);
        EXPECT_EQ(DSI_PARAMSET_ERROR, statement.Statuses()[0]);
        // The failed set leaves no count behind, although its first column did reach the table.
        EXPECT_EQ(std::vector<std::string>(), statement.RowCounts());
        EXPECT_EQ("RightDataTruncation", store.m_warnings.m_posts.back().m_keyOrText);
        // Nothing is undone: the first clause was written.
        EXPECT_EQ((Rows{{"5", "much too"}, {"2", "old"}}), t->Text());
    }
    // The error names the clause's position in the SET list and no row.
    AutoPtr<AEStatement> aet = update(2);
    // This statement is never executed; it only lends its executor, which makes the materializer
    // for the tree above. That tree stays with the test and, being declared earlier, outlives what
    // is built from it.
    DmlStatement holder(store, AutoPtr<AEStatement>(new AEInsertDefaults(AutoPtr<AETable>(store.Open("t")))));
    AutoPtr<ETMaterializer> materializer = holder.m_executor->CreateMaterializer();
    AutoPtr<ETStatement> built = materializer->Materialize(aet.Get());
    ETRowCountStatement* statement = built->GetAsRowCountStatement();
    // The execution has to be begun, here for one set, before a set can be run.
    statement->BeginExecution(1);
    // The set is run directly on the built statement, so the exception itself can be looked at.
    // Through DmlStatement only a set status and a posted warning would be left of it.
    const ErrorException error = ErrorOf([&]() { statement->ExecuteCurrentParamSet(); });
    EXPECT_EQ("RightDataTruncation", EngineKeyOf(error));
    // Clauses are counted from 1: SET a = 5 is the first and passes, the one for b is the second.
    EXPECT_EQ(2, error.GetColumnNumber());
    EXPECT_EQ(-2, error.GetRowNumber());
    // The failed set was the last: no execution is left open.
    EXPECT_FALSE(statement->IsExecuting());
}

TEST(DmlTest, AnUpsertInsertsItsSetValuesWhenNoRowQualifiesAndMayNotReadTheTable)
{
    DmlStore store;
    std::shared_ptr<StoreTable> t = Numbers(store, 2);
    const auto upsert = [&](bool in_readsTable, tolva_int32 in_key) {
        AETable* target = store.Open("t");
        AutoPtr<AETable> owned(target);
        target->SetIsUpsert();
        target->SetUpdatedColumnIndexes({1});
        // Either the value is column b of the target itself, which the last block expects to be
        // refused, or it is a plain literal.
        SharedPtr<AEValueExpr> value = in_readsTable ? ColumnOf(target, 1) : TextLiteral("new");
        AutoPtr<AESetClauseList> set = SetList({{ColumnOf(target, 1), value}});
        AutoPtr<AEBooleanExpr> where = Compare(store, SE_COMP_EQ, ColumnOf(target, 0), IntegerLiteral(in_key));
        return AutoPtr<AEStatement>(new AESearchedUpsert(owned, set, where));
    };
    {
        DmlStatement statement(store, upsert(false, 2));
        statement.Execute(1);
        EXPECT_EQ((std::vector<std::string>{"1:1"}), statement.RowCounts());
    }
    {
        // No row has a = 99, so the statement inserts one, and that counts as 1 just like the
        // update of row 2 before.
        DmlStatement statement(store, upsert(false, 99));
        statement.Execute(1);
        EXPECT_EQ((std::vector<std::string>{"1:1"}), statement.RowCounts());
    }
    // The inserted row has -1 in a: the key 99 of the condition is not carried over, and a column
    // outside the SET list gets its default.
    EXPECT_EQ((Rows{{"1", "old"}, {"2", "new"}, {"-1", "new"}}), t->Text());
    EXPECT_EQ(2u, CountOf(t->m_log, "batch upsert ?"));
    {
        DmlStatement statement(store, upsert(true, 99));
        // Building the statement succeeds; the refusal shows only here, as the status of the set
        // and a posted error. With key 99 no row qualifies, so there would be no old b to read for
        // the insert.
        statement.Execute(1);
        EXPECT_EQ(DSI_PARAMSET_ERROR, statement.Statuses()[0]);
        EXPECT_EQ("42000", LastErrorState(store.m_warnings));
        EXPECT_EQ("UPSERTValueExpressionReferencesTable", store.m_warnings.m_posts.back().m_keyOrText);
    }
}

TEST(DmlTest, StatementsHandBackTheRowsTheyChangedPerSetOrForTheWholeArray)
{
    for (bool coalesce : {false, true})
    {
        SCOPED_TRACE(coalesce ? "coalesced" : "per set");
        DmlStore store;
        if (coalesce)
        {
            // This property governs returned rows and is separate from the one for row counts used
            // in the tests above.
            store.SetConnectionProperty(DSI_CONN_PARAM_ARRAY_SELECTS, 2);
        }
        std::shared_ptr<StoreTable> t = Numbers(store, 5);
        // DELETE FROM t WHERE a > ? handing back b and a.
        AETable* target = store.Open("t");
        AutoPtr<AETable> owned(target);
        target->SetIsDelete();
        AutoPtr<AEBooleanExpr> where = Compare(store, SE_COMP_GT, ColumnOf(target, 0), Parameter(store, 1));
        AutoPtr<AERowCountStatement> remove(new AESearchedDelete(owned, where));
        // The returned columns refer to the target of the delete inside, and their order b, a is
        // the order of the result, not that of the table.
        DmlStatement statement(store, AutoPtr<AEStatement>(new AEModifiedRows(
                                          ListOf({ColumnOf(target, 1), ColumnOf(target, 0)}), remove)));
        // The columns of the result are known from preparation alone, before any execution. Column
        // 1 is a because the list starts with b.
        const IColumns* prepared = statement.m_executor->GetPrepareMetadata();
        ASSERT_NE(nullptr, prepared);
        ASSERT_EQ(2, prepared->GetColumnCount());
        tolva_wstring name;
        prepared->GetColumn(1)->GetName(name);
        EXPECT_EQ("a", name.GetAsUTF8());

        // Set 1 deletes 4 and 5, set 2 with key 99 deletes nothing and returns no row, and set 3
        // deletes 2 and 3 of what is left. Only a = 1 survives.
        AutoPtr<TestSource> key = IntegerSource(1, {3, 99, 1});
        statement.Execute(3, {key.Get()});
        const Rows perSet = {{"1", "old", "4"}, {"1", "old", "5"}, {"3", "old", "2"}, {"3", "old", "3"}};
        const Rows all = {{"0", "old", "4"}, {"0", "old", "5"}, {"0", "old", "2"}, {"0", "old", "3"}};
        EXPECT_EQ(coalesce ? all : perSet, statement.ReturnedRows());
        // A batch per set, or one for the array; each asks for columns 1 and 0.
        EXPECT_EQ(coalesce ? 1u : 3u, CountOf(t->m_log, "batch delete ? 1 0"));
        EXPECT_EQ((Rows{{"1", "old"}}), t->Text());
    }
}

TEST(DmlTest, InsertDefaultValuesHandsBackEachSetsRow)
{
    DmlStore store;
    std::shared_ptr<StoreTable> t = Numbers(store, 0);
    AETable* target = store.Open("t");
    AutoPtr<AETable> owned(target);
    AutoPtr<AERowCountStatement> insert(new AEInsertDefaults(owned));
    DmlStatement statement(store,
                           AutoPtr<AEStatement>(new AEModifiedRows(ListOf({ColumnOf(target, 0)}), insert)));
    // The values were never supplied by the test, so the returned -1 shows that the row handed
    // back holds the default the store filled in.
    statement.Execute(2);
    EXPECT_EQ((Rows{{"1", "-1"}, {"2", "-1"}}), statement.ReturnedRows());
    // Handing back rows splits the work into one batch of size 1 per set, each asking for column
    // 0; without returned rows the same statement puts its sets into one batch.
    EXPECT_EQ(2u, CountOf(t->m_log, "batch insert 1 0"));
}

} // namespace
