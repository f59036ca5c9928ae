// CALL from its text through the procedure result factory: a result set per
// parameter set, or one row count per set, the arguments as the procedure
// receives them (the return value's slot, DEFAULT), and the procedure run
// again when its cursor is opened after a close.
#include "dml_support.h"

#include "DSI/Client/DSIResults.h"
#include "DSI/Client/DSISimpleRowCountResult.h"
#include "DSI/DSIPropertyUtilities.h"
#include "VAZAziruz/DSIExt/DSIExtParameterMetadata.h"
#include "VAZAziruz/DSIExt/DSIExtParameterValue.h"
#include "VAZAziruz/DSIExt/DSIExtProcedure.h"

using namespace MaterializerTest;

namespace {

// A result that reads a shared memory table.
class SharedResult : public IResult
{
public:
    explicit SharedResult(SharedPtr<DSIExtResultSet> in_table) : m_table(in_table) {}

    tolva_unsigned_native BulkFetch(tolva_unsigned_native in_rowsetSize,
                                    const std::vector<IBulkProcessor*>& in_processors) override
    {
        return m_table->BulkFetch(in_rowsetSize, in_processors);
    }
    void CloseCursor() override { m_table->CloseCursor(); }
    void SetDataNeeded(tolva_uint16 in_column, bool in_needed) override { m_table->SetDataNeeded(in_column, in_needed); }
    bool GetDataNeeded(tolva_uint16 in_column) override { return m_table->GetDataNeeded(in_column); }
    bool RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize) override
    {
        return m_table->RetrieveData(in_column, io_data, in_offset, in_maxSize);
    }
    using IResult::RetrieveData;
    ICellmark* MarkCell(tolva_uint16 in_column) override { return m_table->MarkCell(in_column); }
    ResultType GetResultType() override { return RESULT_SET; }
    bool HasRowCount() override { return m_table->HasRowCount(); }
    using IResult::GetRowCount;
    IColumns* GetSelectColumns() override { return m_table->GetSelectColumns(); }
    bool IsBulkFetchSupported(std::set<unsigned int>& io_columns) override
    {
        return m_table->IsBulkFetchSupported(io_columns);
    }
    void SetCursorType(DSICursorType in_type) override { m_table->SetCursorType(in_type); }
    void SetFetchRowsetSize(tolva_unsigned_native in_size) override { m_table->SetFetchRowsetSize(in_size); }
    bool Move(DSIDirection in_direction, tolva_signed_native in_offset) override
    {
        return m_table->Move(in_direction, in_offset);
    }

private:
    SharedPtr<DSIExtResultSet> m_table;
};

// A procedure of integer parameters (the first the return value when it
// has one) that logs every call as "name(v, ...)" ("d" for a default) and
// answers either the rows n = 1 ... first argument, or the first argument
// as its row count (unknown when negative).
class CountingProcedure : public TestProcedure
{
public:
    CountingProcedure(const std::string& in_name, size_t in_inputs, bool in_returnsValue, bool in_givesRows,
                      std::vector<std::string>& io_log)
        : TestProcedure(tolva_wstring(), tolva_wstring(), tolva_wstring::CreateFromUTF8(in_name)), m_name(in_name),
          m_returnsValue(in_returnsValue), m_givesRows(in_givesRows), m_log(io_log)
    {
        tolva_uint16 number = 0;
        if (in_returnsValue)
        {
            m_parameters.push_back(new DSIExtParameterMetadata(number++, DSI_PARAM_RETURN_VALUE, SQL_INTEGER, false, false));
        }
        for (size_t i = 0; i < in_inputs; ++i)
        {
            m_parameters.push_back(new DSIExtParameterMetadata(number++, DSI_PARAM_INPUT, SQL_INTEGER, false, true));
        }
        Answer(0);
    }

    void Execute(std::vector<DSIExtParameterValue>* in_values) override
    {
        std::string text = m_name + "(";
        tolva_int32 first = 0;
        bool haveFirst = false;
        for (size_t i = 0; i < in_values->size(); ++i)
        {
            DSIExtParameterValue& value = (*in_values)[i];
            std::string shown = "d";
            if (!value.IsDefaultValue())
            {
                const tolva_int32 number = value.GetInt32Value();
                shown = std::to_string(number);
                if (!haveFirst && (!m_returnsValue || (0 != i)))
                {
                    first = number;
                    haveFirst = true;
                }
            }
            text += (0 == i ? "" : ", ") + shown;
        }
        m_log.push_back(text + ")");
        Answer(first);
    }
    bool HasReturnValue() override { return m_returnsValue; }
    bool ChangesData() const override { return false; }

private:
    void Answer(tolva_int32 in_first)
    {
        m_results = new DSIResults();
        if (m_givesRows)
        {
            std::vector<TestRow> rows;
            for (tolva_int32 n = 1; n <= in_first; ++n)
            {
                rows.push_back({TestCell::Int(n)});
            }
            m_results->AddResult(new SharedResult(MakeMemoryTable({{"n", SQL_INTEGER}}, rows)));
        }
        else
        {
            m_results->AddResult(new DSISimpleRowCountResult(static_cast<tolva_uint64>(in_first < 0 ? 0 : in_first),
                                                             in_first >= 0));
        }
    }

    std::string m_name;
    bool m_returnsValue;
    bool m_givesRows;
    std::vector<std::string>& m_log;
};

// The store's engine offers "rows" (one input, a result set), "touch" (one
// input, a row count) and "f" (a return value and two inputs, a row count).
struct Procedures
{
    Procedures()
    {
        DSIPropertyUtilities::SetStoredProcedureSupport(store.m_objects.m_connection.Get(), true);
        store.m_engine->m_openProcedure = [this](const tolva_wstring& in_name) {
            const std::string name = in_name.GetAsUTF8();
            if ("rows" == name)
            {
                return SharedPtr<DSIExtProcedure>(new CountingProcedure(name, 1, false, true, m_log));
            }
            if ("touch" == name)
            {
                return SharedPtr<DSIExtProcedure>(new CountingProcedure(name, 1, false, false, m_log));
            }
            if ("f" == name)
            {
                return SharedPtr<DSIExtProcedure>(new CountingProcedure(name, 2, true, false, m_log));
            }
            return SharedPtr<DSIExtProcedure>();
        };
    }

    DmlStore store;
    std::vector<std::string> m_log;
};

TEST(ProcedureCallTest, AResultSetProcedureGivesOneResultSetPerParameterSetInSetOrder)
{
    Procedures p;
    DmlStatement statement(p.store, "{CALL rows(?)}");
    const IColumns* prepared = statement.m_active->GetPrepareMetadata();
    ASSERT_NE(nullptr, prepared);
    EXPECT_EQ(1, prepared->GetColumnCount());
    AutoPtr<TestSource> counts = IntegerSource(1, {2, 0, 3});
    IResults& results = statement.Execute(3, {counts.Get()});
    EXPECT_EQ(3, results.GetResultsCount());
    EXPECT_EQ((Rows{{"1", "1"}, {"1", "2"}, {"3", "1"}, {"3", "2"}, {"3", "3"}}), statement.ReturnedRows());
    // Each set ran the procedure once. The procedure keeps only its last
    // run's rows: each set's result, read after another set ran, runs its
    // own call again and reads its own rows.
    EXPECT_EQ((std::vector<std::string>{"rows(2)", "rows(0)", "rows(3)", "rows(2)", "rows(0)", "rows(3)"}), p.m_log);
    // Read again after its cursor closed, a result runs its call again.
    results.Reset();
    IResult* first = results.GetCurrentResult();
    first->SetCursorType(DSI_FORWARD_ONLY);
    EXPECT_EQ((Rows{{"1"}, {"2"}}), ReadRows(*first, {0}));
    first->CloseCursor();
    EXPECT_EQ("rows(2)", p.m_log.back());
    EXPECT_NE(std::string::npos, statement.ETreeLog().find("ETProcedureCall\n    ETProcedure: rows"))
        << statement.ETreeLog();
}

TEST(ProcedureCallTest, ARowCountProcedureGivesOneCountPerSetAndNoneWhereItReportsNone)
{
    Procedures p;
    DmlStatement statement(p.store, "{CALL touch(?)}");
    EXPECT_EQ(nullptr, statement.m_active->GetPrepareMetadata());
    AutoPtr<TestSource> counts = IntegerSource(1, {4, -1, 0});
    statement.Execute(3, {counts.Get()});
    EXPECT_EQ((std::vector<std::string>{"1:4", "2:-", "3:0"}), statement.RowCounts());
    EXPECT_EQ((std::vector<std::string>{"touch(4)", "touch(-1)", "touch(0)"}), p.m_log);
}

// The call's arguments reach the procedure's parameters: a return value the
// call does not receive gets a slot of its own, DEFAULT stays a default, and
// a marker receiving the return value takes the first slot, and a marker
// bound to the default is a default.
TEST(ProcedureCallTest, ArgumentsLineUpWithTheProceduresParameters)
{
    const struct
    {
        const char* m_sql;
        // 1: a marker receiving the return value; 2: one bound to its default.
        size_t m_markers;
        const char* m_received;
    } cases[] = {
        {"{CALL f(5, 6)}", 0, "f(d, 5, 6)"},
        {"{CALL f()}", 0, "f(d, d, d)"},
        // The marker itself stands in the return value's slot.
        {"{? = CALL f(8, 9)}", 1, "f(0, 8, 9)"},
        {"{CALL touch(2)}", 0, "touch(2)"},
        {"{CALL f(?, 4)}", 2, "f(d, d, 4)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        Procedures p;
        DmlStatement statement(p.store, c.m_sql);
        AutoPtr<TestSource> target = IntegerSource(1, {0});
        target->m_direction = DSI_PARAM_RETURN_VALUE;
        AutoPtr<TestSource> byDefault = IntegerSource(1, {0});
        byDefault->m_isDefault = true;
        std::vector<TestSource*> sources, outputs;
        if (1 == c.m_markers)
        {
            outputs.push_back(target.Get());
        }
        else if (2 == c.m_markers)
        {
            sources.push_back(byDefault.Get());
        }
        statement.Execute(1, sources, outputs);
        EXPECT_EQ("", LastErrorState(p.store.m_warnings))
            << (p.store.m_warnings.m_posts.empty() ? "" : p.store.m_warnings.m_posts.back().m_keyOrText);
        EXPECT_EQ(std::vector<std::string>{c.m_received}, p.m_log);
    }
}

TEST(ProcedureCallTest, AnUnknownProcedureIsRefusedWhenPrepared)
{
    Procedures p;
    const ErrorException error = ErrorOf([&]() { DmlStatement statement(p.store, "{CALL nothing(1)}"); });
    EXPECT_NE("", EngineKeyOf(error));
    EXPECT_TRUE(p.m_log.empty());
}

} // namespace
