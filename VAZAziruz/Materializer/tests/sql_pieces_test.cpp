// Result cells of character and binary types read in pieces, as SQLGetData
// reads them: at every offset the next bytes, at most the size asked for,
// and an end, so that the pieces join to the value read whole. Sized casts
// of each source type to each character and binary type, of columns and of
// literals, read straight from their table, through a derived table joined
// under each join algorithm, and through the temporary tables of a sort,
// DISTINCT and a grouping.
#include "sql_test_support.h"

#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"

using namespace MaterializerTest;

namespace {

// p: one row of every kind of source value (text of dates, times and an
// object id, cast in the statements); q: two rows to join with.
void AddPiecesTables(SqlObjects& io_sql)
{
    io_sql.AddTable("p", {{"i", SQL_INTEGER}, {"d", SQL_DOUBLE}, {"s", SQL_VARCHAR}, {"dt", SQL_VARCHAR},
                          {"tm", SQL_VARCHAR}, {"ts", SQL_VARCHAR}, {"oid", SQL_VARCHAR}, {"one", SQL_INTEGER}},
                    {{TestCell::Int(197), TestCell::Double(-1234.5625), TestCell::Text("abcdefgh \xC3\xA9t\xC3\xA9"),
                      TestCell::Text("2024-03-05"), TestCell::Text("06:07:08"), TestCell::Text("2024-03-05 06:07:08"),
                      TestCell::Text("5f0000000000000000000011"), TestCell::Int(1)}});
    io_sql.AddTable("q", {{"k", SQL_INTEGER}}, {{TestCell::Int(1)}, {TestCell::Int(2)}});
}

// A value expression over p's columns, and a literal of the same kind.
struct PiecesSource
{
    const char* m_name;
    const char* m_column;
    const char* m_literal;
};

const PiecesSource PIECES_SOURCES[] = {
    {"integer", "i", "197"},
    {"bigint", "CAST(i AS BIGINT)", "CAST(-9000000000 AS BIGINT)"},
    {"decimal", "CAST(d AS DECIMAL(12,3))", "CAST(-1234.563 AS DECIMAL(12,3))"},
    {"double", "d", "-1234.5625E0"},
    {"text", "s", "'abcdefgh'"},
    {"wide text", "CAST(s AS WVARCHAR(40))", "CAST('abcdefgh' AS WVARCHAR(40))"},
    {"date", "CAST(dt AS DATE)", "{d '2024-03-05'}"},
    {"time", "CAST(tm AS TIME)", "{t '06:07:08'}"},
    {"timestamp", "CAST(ts AS TIMESTAMP)", "{ts '2024-03-05 06:07:08'}"},
    {"binary", "CAST(oid AS VARBINARY(20))", "CAST('0102A0FF' AS VARBINARY(20))"},
    {"object id text", "oid", "'5f0000000000000000000011'"},
    {"bit", "CAST(one AS BIT)", "CAST(1 AS BIT)"},
};

const char* const PIECES_TARGETS[] = {"CHAR", "VARCHAR", "WCHAR", "WVARCHAR", "BINARY", "VARBINARY"};

// Each cell of each row, as bytes; "<NULL>" for NULL, "<error STATE>" when
// the statement fails. Whole (in_piece -1) or in pieces of in_piece bytes.
std::vector<std::string> ReadCells(SqlObjects& io_sql, const std::string& in_sql, tolva_signed_native in_piece)
{
    std::vector<std::string> cells;
    try
    {
        io_sql.Prepare(in_sql);
        TestParameterSets inputs(1, IParamSourceVector());
        TestParameterSets outputs(1);
        TestStatuses statuses(1);
        io_sql.m_executor->Execute(&io_sql.m_objects.m_warnings, &inputs, &outputs, &statuses);
        IResult& result = *io_sql.m_executor->GetResults()->GetCurrentResult();
        result.SetCursorType(DSI_FORWARD_ONLY);
        const tolva_uint16 columns = result.GetSelectColumns()->GetColumnCount();
        while (result.Move(DSI_DIR_NEXT, 0))
        {
            for (tolva_uint16 column = 0; column < columns; ++column)
            {
                SqlTypeMetadata& type = *result.GetSelectColumns()->GetColumn(column)->GetMetadata();
                AutoPtr<SqlData> data(SingletonWrapperT<SqlDataFactory>::GetInstance()->CreateNewSqlData(type));
                // Fixed-width values are read whole.
                const tolva_signed_native size = type.IsCharacterOrBinaryType() ? in_piece : RETRIEVE_ALL_DATA;
                std::string bytes;
                for (int piece = 0;; ++piece)
                {
                    data->SetNull(false);
                    const tolva_int64 answer = result.RetrieveData(column, *data, bytes.size(), size);
                    if (data->IsNull())
                    {
                        bytes = "<NULL>";
                        break;
                    }
                    if (0 < size)
                    {
                        EXPECT_GE(size, static_cast<tolva_signed_native>(data->GetLength())) << in_sql;
                    }
                    bytes.append(static_cast<const char*>(data->GetBuffer()), data->GetLength());
                    if (-4 != answer)
                    {
                        EXPECT_EQ(static_cast<tolva_int64>(data->GetLength()), answer) << in_sql;
                        break;
                    }
                    if ((0 == data->GetLength()) || (piece > 1000))
                    {
                        ADD_FAILURE() << in_sql << ": more data claimed at offset " << bytes.size();
                        break;
                    }
                }
                cells.push_back(bytes);
            }
        }
        result.CloseCursor();
    }
    catch (const ErrorException& e)
    {
        cells.assign(1, "<error " + EngineStateOf(e) + ">");
    }
    return cells;
}

// The statement's cells read in pieces of each size (1, 2 and 3 bytes
// unless given), each time from a new execution, equal its cells read
// whole; the number of statements that ran, which the caller checks is
// most of them.
int ExpectPiecesJoinToTheWhole(SqlObjects& io_sql, const std::string& in_sql,
                               const std::vector<tolva_signed_native>& in_pieces = {1, 2, 3})
{
    SCOPED_TRACE(in_sql);
    const std::vector<std::string> whole = ReadCells(io_sql, in_sql, RETRIEVE_ALL_DATA);
    if ((1 == whole.size()) && (0 == whole[0].find("<error")))
    {
        return 0;
    }
    EXPECT_FALSE(whole.empty());
    for (tolva_signed_native piece : in_pieces)
    {
        EXPECT_EQ(whole, ReadCells(io_sql, in_sql, piece)) << "pieces of " << piece;
    }
    return 1;
}

// Every sized cast of every source: SELECT list, and the form the cast
// takes in a statement.
std::vector<std::string> SizedCasts(bool in_literals)
{
    std::vector<std::string> casts;
    for (const PiecesSource& source : PIECES_SOURCES)
    {
        for (const char* target : PIECES_TARGETS)
        {
            for (const char* length : {"3", "40"})
            {
                casts.push_back(std::string("CAST(") + (in_literals ? source.m_literal : source.m_column) + " AS " +
                                target + "(" + length + "))");
            }
        }
    }
    return casts;
}

} // namespace

TEST(SqlPiecesTest, SizedCastsOfColumnsAndLiteralsReadInPiecesJoinToTheWholeValue)
{
    SqlObjects sql;
    AddPiecesTables(sql);
    int ran = 0;
    int statements = 0;
    for (bool literals : {false, true})
    {
        for (const std::string& cast : SizedCasts(literals))
        {
            ++statements;
            ran += ExpectPiecesJoinToTheWhole(sql, "SELECT " + cast + " FROM p");
        }
    }
    EXPECT_LT(statements * 3 / 4, ran) << "most pairs of types convert";
}

TEST(SqlPiecesTest, SizedCastsThroughADerivedTableUnderEveryJoinAlgorithmReadInPiecesJoinToTheWholeValue)
{
    for (const char* algorithm : {"loop", "hash", "hash-spill", "block", "block-spill", "hilbert", "hilbert-spill"})
    {
        SCOPED_TRACE(algorithm);
        JoinAlgorithmSetting setting(algorithm);
        SqlObjects sql;
        AddPiecesTables(sql);
        int ran = 0;
        int statements = 0;
        for (bool literals : {false, true})
        {
            for (const std::string& cast : SizedCasts(literals))
            {
                ++statements;
                ran += ExpectPiecesJoinToTheWhole(
                    sql, "SELECT d.v, q.k FROM (SELECT " + cast + " AS v FROM p) d CROSS JOIN q");
            }
        }
        EXPECT_LT(statements * 3 / 4, ran);
    }
}

TEST(SqlPiecesTest, SizedCastsThroughTheTemporaryTablesOfASortDistinctAndAGroupingJoinToTheWholeValue)
{
    const char* const shapes[] = {
        "SELECT %s AS v, k FROM p CROSS JOIN q ORDER BY k DESC",
        "SELECT DISTINCT %s AS v FROM p CROSS JOIN q",
        "SELECT v, COUNT(*) FROM (SELECT %s AS v FROM p CROSS JOIN q) g GROUP BY v",
        "SELECT MAX(%s) FROM p CROSS JOIN q",
    };
    SqlObjects sql;
    AddPiecesTables(sql);
    for (const char* shape : shapes)
    {
        int ran = 0;
        int statements = 0;
        for (const std::string& cast : SizedCasts(false))
        {
            std::string text(shape);
            text.replace(text.find("%s"), 2, cast);
            ++statements;
            ran += ExpectPiecesJoinToTheWhole(sql, text);
        }
        EXPECT_LT(statements / 2, ran) << shape;
    }
}

TEST(SqlPiecesTest, SetOperationsOfNarrowAndWideTextReadInPiecesOfEverySizeJoinToTheWholeValue)
{
    // Each input converted to the result's type: a narrow literal or column
    // beside wide text the string functions compute in UTF-16, whose bytes
    // and the converted value's need not line up.
    const char* const statements[] = {
        "SELECT 'c' AS v FROM p UNION ALL SELECT REPLACE(CAST(s AS WVARCHAR(40)), 'a', 'zz') FROM p",
        "SELECT REPLACE(CAST(s AS WVARCHAR(40)), 'a', 'zz') AS v FROM p UNION ALL SELECT 'c' FROM p",
        "SELECT s AS v FROM p UNION ALL SELECT UPPER(CAST(s AS WVARCHAR(40))) FROM p",
        "SELECT 'deja vu' AS v FROM p UNION ALL SELECT SUBSTRING(CAST(s AS WVARCHAR(40)), 2, 9) FROM p",
        "SELECT CAST(i AS VARCHAR(5)) AS v FROM p UNION ALL SELECT LOWER(CAST(s AS WVARCHAR(40))) FROM p",
        "SELECT 'c' AS v FROM p UNION SELECT REPLACE(CAST(s AS WVARCHAR(40)), 'a', 'zz') FROM p",
    };
    SqlObjects sql;
    AddPiecesTables(sql);
    for (const char* statement : statements)
    {
        EXPECT_EQ(1, ExpectPiecesJoinToTheWhole(sql, statement, {1, 2, 3, 4, 5, 6, 7})) << statement;
    }
}
