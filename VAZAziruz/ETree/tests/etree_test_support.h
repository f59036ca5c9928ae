// What the execution-tree tests share: the process's type services with
// UTF-8 narrow and UTF-16 wide data, a connection of the DSI tests' data
// store for the conversions, an in-memory table of the data store's
// table interface, value expressions and predicates of scripted answers, and
// readers that pull values as consumers do, whole or piece by piece.
#pragma once

#include "catalog_support.h"
#include "test_data_store.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/DSITypeUtilities.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/tests/thrown_error.h"
#include "Support/tests/type_support.h"
#include "VAZAziruz/AETree/AETerminalExprT.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/DSIExt/DSIExtSimpleResultSet.h"
#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sqlext.h>
#include <string>
#include <vector>

namespace ETreeTest {

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// The catalog tests' services for one test, with UTF-16 wide data instead
// of UTF-8; everything as it was afterwards.
class ETreeServices : public CatalogTest::CatalogServices
{
public:
    ETreeServices();
};

// The services, then a connection and its statement with a recording
// warning listener.
struct ETreeObjects
{
    ETreeServices m_services;
    DSITest::TestObjects m_objects;

    IConnection& Connection() { return *m_objects.m_connection; }
    SupportTest::RecordingWarningListener& Listener() { return m_objects.m_listener; }
};

// A new type of the process-wide factory; the caller owns it.
SqlTypeMetadata* NewType(tolva_int16 in_sqlType, bool in_isUnsigned = false);

// One cell: NULL, or the bytes of the value as a holder of the column's type
// keeps them (a fixed-size value's bytes, text in the type's encoding).
struct TestCell
{
    bool m_isNull = true;
    std::string m_bytes;

    static TestCell Null() { return TestCell(); }
    static TestCell Bytes(const std::string& in_bytes)
    {
        TestCell cell;
        cell.m_isNull = false;
        cell.m_bytes = in_bytes;
        return cell;
    }
    template <typename T>
    static TestCell Of(const T& in_value)
    {
        return Bytes(std::string(reinterpret_cast<const char*>(&in_value), sizeof(T)));
    }
    // UTF-8 text for narrow columns, as UTF-16 for wide ones.
    static TestCell Narrow(const std::string& in_text) { return Bytes(in_text); }
    static TestCell Wide(const std::string& in_text);
};

typedef std::vector<TestCell> TestRow;

struct TestColumn
{
    std::string m_name;
    tolva_int16 m_sqlType;
    bool m_isUnsigned = false;
};

// An in-memory table of the data store's table interface, forward only. It
// records what it is asked.
class ETTestTable : public DSIExtSimpleResultSet
{
public:
    struct Read
    {
        tolva_uint16 m_column;
        tolva_signed_native m_offset;
        tolva_signed_native m_maxSize;
    };

    ETTestTable(const std::vector<TestColumn>& in_columns, std::vector<TestRow> in_rows,
                const std::string& in_name = "t");

    bool RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize) override;
    using DSIExtSimpleResultSet::RetrieveData;
    bool HasRowCount() override { return true; }
    tolva_unsigned_native GetRowCount() override { return m_rows.size(); }
    using DSIExtSimpleResultSet::GetRowCount;
    IColumns* GetSelectColumns() override { return &m_columns; }
    void SetCursorType(DSICursorType in_cursorType) override
    {
        ++m_cursorTypeSets;
        DSIExtSimpleResultSet::SetCursorType(in_cursorType);
    }
    void GetCatalogName(tolva_wstring& out_name) override { out_name = tolva_wstring::CreateFromUTF8(m_catalog); }
    void GetSchemaName(tolva_wstring& out_name) override { out_name = tolva_wstring::CreateFromUTF8(m_schema); }
    void GetTableName(tolva_wstring& out_name) override { out_name = tolva_wstring::CreateFromUTF8(m_name); }

    DSIResultSetColumns m_columns;
    std::vector<TestRow> m_rows;
    std::string m_catalog = "cat";
    std::string m_schema = "sch";
    std::string m_name;
    tolva_int64 m_position = -1;
    std::vector<Read> m_reads;
    int m_closes = 0;
    int m_rewinds = 0;
    int m_cursorTypeSets = 0;

protected:
    void DoCloseCursor() override;
    void MoveToBeforeFirstRow() override;
    bool MoveToNextRow() override;
};

SharedPtr<ETTestTable> NewTable(const std::vector<TestColumn>& in_columns, std::vector<TestRow> in_rows,
                                const std::string& in_name = "t");

// A value expression of one scripted value; counts its reads and keeps the
// protocol calls it receives in a shared journal.
class ETTestValueExpr : public ETValueExpr
{
public:
    explicit ETTestValueExpr(TestCell in_cell, std::string* io_journal = nullptr, std::string in_name = "v")
        : m_cell(std::move(in_cell)), m_journal(io_journal), m_name(std::move(in_name))
    {
    }

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return m_nodeType; }
    size_t GetChildCount() const override { return 0; }
    ETNode* GetChild(size_t) override { return nullptr; }
    tolva_wstring GetLogString() const override { return tolva_wstring::CreateFromUTF8(m_name); }

    void Open() override { Note("open"); }
    void Close() override { Note("close"); }
    bool IsOpen() override { return m_isOpen; }
    void Reset() override { Note("reset"); }
    bool RetrieveData(ETDataRequest& io_request) override;

    void Note(const char* in_what);

    TestCell m_cell;
    std::string* m_journal;
    std::string m_name;
    int m_reads = 0;
    bool m_isOpen = true;
    ETNodeType m_nodeType = ET_NODE_SCALAR_FN;
};

SharedPtr<ETValueExpr> Value(TestCell in_cell);

// A predicate that answers from a script, cycling; counts its evaluations
// and keeps the protocol calls in a shared journal.
class ETTestPredicate : public ETBooleanExpr
{
public:
    explicit ETTestPredicate(std::vector<ETBooleanValue> in_answers, std::string* io_journal = nullptr,
                             std::string in_name = "p")
        : m_answers(std::move(in_answers)), m_journal(io_journal), m_name(std::move(in_name))
    {
    }

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_COMPARISON; }
    size_t GetChildCount() const override { return 0; }
    ETNode* GetChild(size_t) override { return nullptr; }
    tolva_wstring GetLogString() const override { return tolva_wstring::CreateFromUTF8(m_name); }

    void Open() override { Note("open"); }
    void Close() override { Note("close"); }
    bool IsOpen() override
    {
        Note("isopen");
        return m_isOpen;
    }
    void Reset() override { Note("reset"); }
    ETBoolean Evaluate() override;

    void Note(const char* in_what);

    std::vector<ETBooleanValue> m_answers;
    std::string* m_journal;
    std::string m_name;
    size_t m_evaluations = 0;
    bool m_isOpen = true;
};

AutoPtr<ETBooleanExpr> Predicate(ETBooleanValue in_answer, std::string* io_journal = nullptr,
                                 const std::string& in_name = "p");

// An algebraic value that only describes a column: its name.
class ETTestAEValue : public AETerminalExprT<AEValueExpr>
{
public:
    explicit ETTestAEValue(const std::string& in_name);

    void AcceptVisitor(AENodeVisitor& in_visitor) override { in_visitor.DefaultVisit(this); }
    ETTestAEValue* Clone() const override { return new ETTestAEValue(*this); }
    AENodeType GetNodeType() const override { return AE_NT_VX_LITERAL; }
    tolva_wstring GetLogString() const override { return tolva_wstring("ETTestAEValue"); }
};

// An algebraic select list of columns of these names.
SharedPtr<AEValueList> SelectList(const std::vector<std::string>& in_names);

// The bytes of the current value of column in_column, read whole into a
// holder of in_type; "<NULL>" for NULL.
std::string ReadCell(ETRelationalExpr& in_relation, tolva_uint16 in_column, SqlTypeMetadata& in_type);
// The same read in pieces of in_piece bytes, each piece's length noted in
// io_pieces.
std::string ReadCellInPieces(ETRelationalExpr& in_relation, tolva_uint16 in_column, SqlTypeMetadata& in_type,
                             tolva_signed_native in_piece, std::vector<size_t>* io_pieces = nullptr);
// A value expression's current value read whole, or in pieces.
std::string ReadValue(ETValueExpr& in_value, SqlTypeMetadata& in_type);
std::string ReadValueInPieces(ETValueExpr& in_value, SqlTypeMetadata& in_type, tolva_signed_native in_piece,
                              std::vector<size_t>* io_pieces = nullptr);

// UTF-16 text as UTF-8.
std::string FromWide(const std::string& in_utf16);
std::string ToWide(const std::string& in_utf8);

template <typename T>
std::string BytesOf(const T& in_value)
{
    return std::string(reinterpret_cast<const char*>(&in_value), sizeof(T));
}

template <typename T>
T ValueOf(const std::string& in_bytes)
{
    T value;
    EXPECT_EQ(sizeof(T), in_bytes.size());
    std::memcpy(&value, in_bytes.data(), std::min(sizeof(T), in_bytes.size()));
    return value;
}

using SupportTest::ErrorOf;

inline std::string KeyOf(const ErrorException& in_error)
{
    return in_error.GetMessageKeyOrText().GetAsUTF8();
}

inline std::string FirstParameterOf(const ErrorException& in_error)
{
    const SupportTest::ErrorShape shape = SupportTest::ShapeOf(in_error);
    return shape.m_params.empty() ? std::string() : shape.m_params[0];
}

inline std::string SqlStateOf(const ErrorException& in_error)
{
    return SQLState::GetSQLStateText(in_error.GetStateKey());
}

} // namespace ETreeTest
