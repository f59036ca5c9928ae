// What the tests of the relational operators, the sorts and the hash
// aggregation share: a statement with its data engine and an executor
// context (memory, cancel flag, warnings), relations of scripted rows that
// count what they are asked, a relation that generates many rows cheaply,
// and readers that pull rows as a result set does.
#pragma once

#include "DSI/CancelFlag.h"
#include "engine_test_support.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/MemoryManager.h"
#include "Support/tests/recording_listener.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/DSIExtQueryExecutor.h"
#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/ETValueExpr.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/IJoinAlgorithm.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinKeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace RelTest {

using namespace EngineTest;
using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

typedef std::vector<std::string> TextRow;
typedef std::vector<TextRow> TextRows;

// The text of a NULL cell.
extern const std::string NUL;

// The engine fixture's executor objects, and what the operators read from
// their context.
struct RelObjects : ExecutorObjects
{
    const IMemoryContext& Memory() { return Context().GetMemoryContext(); }
    IStatement& Statement() { return *m_objects.m_statement; }
    const DSI::CancelFlag& Cancel() { return Context().IsCanceled(); }
    void SetCanceled(bool in_isCanceled) { Context().SetIsCanceled(in_isCanceled); }
};

// A process-wide memory budget of in_bytes for one test; the earlier one
// is put back afterwards.
class MemoryLimit
{
public:
    explicit MemoryLimit(tolva_uint64 in_bytes);
    ~MemoryLimit();
};

struct ColumnDef
{
    std::string m_name;
    tolva_int16 m_sqlType;
    tolva_unsigned_native m_length = 0;
    bool m_isUnsigned = false;
};

// Columns of these definitions, owned by the list.
AutoPtr<DSIResultSetColumns> MakeColumns(const std::vector<ColumnDef>& in_columns);
// The engine tests' memory table with columns of these definitions.
SharedPtr<DSIExtResultSet> MemoryTableOf(const std::vector<ColumnDef>& in_columns, std::vector<TestRow> in_rows);
// The keys of a hash join compared in these types, each with the default
// collation or the one given.
std::unique_ptr<JoinKeys> MakeJoinKeys(const std::vector<ColumnDef>& in_types,
                                       SharedPtr<ICollation> in_collation = SharedPtr<ICollation>());
// A list that borrows the relation's columns.
AutoPtr<IColumns> BorrowColumns(ETRelationalExpr& in_relation);

// Writes a cell given as text into a holder of its column's type, the
// piece from in_offset of at most in_maxSize bytes; NUL is NULL. Numbers
// are decimal text, character values UTF-8 (converted to the holder's
// encoding), binary values their bytes.
bool WriteText(const std::string& in_text, SqlData* io_data, tolva_signed_native in_offset,
               tolva_signed_native in_maxSize);
// A holder's value as such text.
std::string TextOf(SqlData& in_data);

// A relation of scripted rows, one text per cell. It counts the calls of
// the protocol, reads long values in pieces, reports its row count unless
// told not to, and gives 8-byte bookmarks (row numbers) unless told not to.
class TestRelation : public ETRelationalExpr
{
public:
    TestRelation(const std::vector<ColumnDef>& in_columns, TextRows in_rows);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_TABLE; }
    size_t GetChildCount() const override { return 0; }
    ETNode* GetChild(size_t) override { return nullptr; }
    tolva_wstring GetLogString() const override { return tolva_wstring("TestRelation"); }

    void Open(const Context& in_context) override;
    void Close() override;
    bool IsOpen() override { return m_isOpen; }
    void Reset() override;
    IColumn* GetColumn(tolva_uint16 in_column) override { return m_columns->GetColumn(in_column); }
    IColumns* GetColumns() override { return m_columns.Get(); }
    tolva_uint16 GetColumnCount() override { return m_columns->GetColumnCount(); }
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    bool IsOffsetSupported() override { return false; }
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16) override { return false; }
    bool DoMove(const ETMoveRequest& in_request) override;
    tolva_uint16 GetBookmarkSize() override { return m_bookmarks ? 8 : 0; }
    void GetBookmark(tolva_byte* out_bookmark) override;
    bool GotoBookmark(const tolva_byte* in_bookmark) override;

    AutoPtr<DSIResultSetColumns> m_columns;
    TextRows m_rows;
    tolva_int64 m_position = -1;
    bool m_isOpen = false;
    bool m_knowsRowCount = true;
    bool m_bookmarks = true;
    int m_opens = 0;
    int m_closes = 0;
    int m_resets = 0;
    int m_moves = 0;
    int m_reads = 0;
    std::vector<ETRelationalExpr::Context> m_contexts;
    std::vector<DSIDirection> m_directions;
};

// A relation of in_rowCount rows whose cells a function writes: cheap
// enough for millions of rows. It has no bookmarks and knows its count.
class GeneratedRelation : public ETRelationalExpr
{
public:
    typedef std::function<void(tolva_uint64 in_row, tolva_uint16 in_column, SqlData& io_data)> Generator;

    GeneratedRelation(const std::vector<ColumnDef>& in_columns, tolva_uint64 in_rowCount, Generator in_generator);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_TABLE; }
    size_t GetChildCount() const override { return 0; }
    ETNode* GetChild(size_t) override { return nullptr; }
    tolva_wstring GetLogString() const override { return tolva_wstring("GeneratedRelation"); }

    void Open(const Context&) override { m_isOpen = true; }
    void Close() override { m_isOpen = false; m_row = -1; }
    bool IsOpen() override { return m_isOpen; }
    void Reset() override { m_row = -1; }
    IColumn* GetColumn(tolva_uint16 in_column) override { return m_columns->GetColumn(in_column); }
    IColumns* GetColumns() override { return m_columns.Get(); }
    tolva_uint16 GetColumnCount() override { return m_columns->GetColumnCount(); }
    bool GetRowCount(tolva_uint64& out_rowCount) override
    {
        out_rowCount = m_rowCount;
        return m_knowsRowCount;
    }
    bool IsOffsetSupported() override { return false; }
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16) override { return false; }
    bool DoMove(const ETMoveRequest&) override;
    tolva_uint16 GetBookmarkSize() override { return 0; }
    void GetBookmark(tolva_byte*) override {}
    bool GotoBookmark(const tolva_byte*) override { return false; }

    AutoPtr<DSIResultSetColumns> m_columns;
    tolva_uint64 m_rowCount;
    Generator m_generator;
    tolva_int64 m_row = -1;
    bool m_isOpen = false;
    bool m_knowsRowCount = true;
    int m_moves = 0;
};

// The value of a column of another relation's current row (in_relation is
// borrowed); it counts the updates an aggregate would take.
class ColumnValue : public ETValueExpr
{
public:
    ColumnValue(ETRelationalExpr& in_relation, tolva_uint16 in_column) : m_relation(in_relation), m_column(in_column) {}

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_COLUMN_REF; }
    size_t GetChildCount() const override { return 0; }
    ETNode* GetChild(size_t) override { return nullptr; }
    tolva_wstring GetLogString() const override { return tolva_wstring("ColumnValue"); }
    void Open() override { m_isOpen = true; }
    void Close() override { m_isOpen = false; }
    bool IsOpen() override { return m_isOpen; }
    bool RetrieveData(ETDataRequest& io_request) override { return m_relation.RetrieveData(m_column, io_request); }

    ETRelationalExpr& m_relation;
    tolva_uint16 m_column;
    bool m_isOpen = false;
};

// A constant value given as text in a holder of its own type.
class TextValue : public ETValueExpr
{
public:
    TextValue(tolva_int16 in_sqlType, std::string in_text);
    ~TextValue() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return m_nodeType; }
    size_t GetChildCount() const override { return 0; }
    ETNode* GetChild(size_t) override { return nullptr; }
    tolva_wstring GetLogString() const override { return tolva_wstring("TextValue"); }
    void Open() override { m_isOpen = true; ++m_opens; }
    void Close() override { m_isOpen = false; }
    bool IsOpen() override { return m_isOpen; }
    void Reset() override { ++m_resets; }
    bool RetrieveData(ETDataRequest& io_request) override;

    AutoPtr<SqlTypeMetadata> m_type;
    std::string m_text;
    ETNodeType m_nodeType = ET_NODE_LITERAL;
    bool m_isOpen = false;
    int m_opens = 0;
    int m_resets = 0;
    int m_reads = 0;
    // Thrown on every read when set.
    bool m_throws = false;
};

// The first two cells of a generated join side: column 0 the row number
// (BIGINT), column 1 the key in_key gives (DOUBLE, NULL when it gives none).
// False, writing nothing, for the other columns.
typedef std::function<bool(tolva_uint64 in_row, double& out_key)> RowKeyOf;
bool WriteIdOrKey(tolva_uint64 in_row, tolva_uint16 in_column, const RowKeyOf& in_key, SqlData& io_data);

// A join condition on a join algorithm's candidate pair: the DOUBLE column
// in_column of both parts holds equal numbers (NULL matches nothing).
class EqualDoubleColumns : public IJoinPairFilter
{
public:
    EqualDoubleColumns(IJoinAlgorithm& in_join, tolva_uint16 in_column);

    bool Accept() override;

private:
    IJoinAlgorithm& m_join;
    tolva_uint16 m_column;
    ETDataRequest m_left;
    ETDataRequest m_right;
};

// A predicate that compares, on the current rows, a column of one relation
// with a column of another (or a constant): equal, both non-NULL, is true;
// a NULL on either side is unknown.
class EqualColumns : public ETBooleanExpr
{
public:
    EqualColumns(ETRelationalExpr& in_left, tolva_uint16 in_leftColumn, ETRelationalExpr& in_right,
                 tolva_uint16 in_rightColumn)
        : m_left(in_left), m_leftColumn(in_leftColumn), m_right(in_right), m_rightColumn(in_rightColumn)
    {
    }

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_COMPARISON; }
    size_t GetChildCount() const override { return 0; }
    ETNode* GetChild(size_t) override { return nullptr; }
    tolva_wstring GetLogString() const override { return tolva_wstring("EqualColumns"); }
    void Open() override { m_isOpen = true; }
    void Close() override { m_isOpen = false; }
    bool IsOpen() override { return m_isOpen; }
    ETBoolean Evaluate() override;

    ETRelationalExpr& m_left;
    tolva_uint16 m_leftColumn;
    ETRelationalExpr& m_right;
    tolva_uint16 m_rightColumn;
    bool m_isOpen = false;
    int m_evaluations = 0;
};

// The text of a cell of the relation's current row, read whole in pieces of
// in_piece bytes (-1: at once) through a holder of in_type (or the
// relation's column type).
std::string ReadText(ETRelationalExpr& in_relation, tolva_uint16 in_column, SqlTypeMetadata* in_type = nullptr,
                     tolva_signed_native in_piece = RETRIEVE_ALL_DATA);
// Every remaining row (all columns, or the first in_columns), moving next.
TextRows ReadRows(ETRelationalExpr& in_relation, const std::vector<SqlTypeMetadata*>& in_types);
TextRows ReadRows(ETRelationalExpr& in_relation);
// Opens with a forward-only context, then reads every row.
TextRows OpenAndRead(ETRelationalExpr& in_relation);

// Rows of one column.
TextRows Column(const std::vector<std::string>& in_values);

// The ErrorException in_action throws; a failure when it throws none.
template <typename F>
ErrorException RelErrorOf(F in_action)
{
    try
    {
        in_action();
    }
    catch (const ErrorException& e)
    {
        return e;
    }
    ADD_FAILURE() << "no ErrorException";
    return ErrorException(DIAG_GENERAL_ERROR, 0, tolva_wstring("none"));
}

// COUNT(*) and SUM over the DOUBLE column in_column of in_input, as hash
// aggregates.
std::vector<SharedPtr<ETValueExpr>> CountStarAndDoubleSum(ETRelationalExpr& in_input, tolva_uint16 in_column);

inline std::string KeyOf(const ErrorException& in_error)
{
    return in_error.GetMessageKeyOrText().GetAsUTF8();
}

inline std::string StateOf(const ErrorException& in_error)
{
    return SQLState::GetSQLStateText(in_error.GetStateKey());
}

} // namespace RelTest
