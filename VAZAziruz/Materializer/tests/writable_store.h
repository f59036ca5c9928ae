// A small data store whose tables the engine can write: rows held in
// memory, shared by every result set opened on a table, so that what one
// statement writes the next one reads. Writes show in the row at once (as
// a data store that writes through does), rows carry 4-byte bookmarks (their
// positions), batches hand back the requested columns of the rows they
// changed, and every DML call is logged. The data engine creates and drops
// tables, fills them from CREATE TABLE ... AS SELECT, and creates and drops
// indexes; a write hook lets a test refuse a value.
#pragma once

#include "materializer_test_support.h"

#include "DSI/ITableTemplate.h"
#include "VAZAziruz/DSIExt/DSIExtIndexMetadataList.h"
#include "VAZAziruz/DSIExt/TableSpecification.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace MaterializerTest {

// One column: its name and SQL type, the most characters a text may hold
// (0: any), and what a DEFAULT writes.
struct StoreColumn
{
    std::string m_name;
    tolva_int16 m_sqlType = SQL_INTEGER;
    tolva_uint32 m_maxLength = 0;
    TestCell m_default;
};

// A table's rows and indexes, shared by its result sets.
struct StoreTable
{
    StoreTable(std::string in_name, std::vector<StoreColumn> in_columns, std::vector<TestRow> in_rows = {})
        : m_name(std::move(in_name)), m_columns(std::move(in_columns)), m_rows(std::move(in_rows)),
          m_deleted(m_rows.size(), false), m_indexes(false)
    {
    }

    // The rows not deleted, as text ("<NULL>" for NULL), in row order.
    std::vector<std::vector<std::string>> Text() const;

    std::string m_name;
    std::vector<StoreColumn> m_columns;
    std::vector<TestRow> m_rows;
    std::vector<bool> m_deleted;
    DSIExtIndexMetadataList m_indexes;
    // "batch <type> <rows> [columns]", "append", "update <row>", "write <column>",
    // "default <column>", "finish", "delete <row>", "end".
    std::vector<std::string> m_log;
    // Called with every value written; may throw to refuse it.
    std::function<void(tolva_uint16, const TestCell&)> m_onWrite;
};

// A result set over a shared table.
class WritableTable : public DSIExtSimpleResultSet
{
public:
    explicit WritableTable(std::shared_ptr<StoreTable> in_table);

    bool RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize) override;
    using DSIExtSimpleResultSet::RetrieveData;
    bool HasRowCount() override { return false; }
    IColumns* GetSelectColumns() override { return &m_columns; }
    void GetCatalogName(tolva_wstring& out_name) override { out_name = tolva_wstring(); }
    void GetSchemaName(tolva_wstring& out_name) override { out_name = tolva_wstring(); }
    void GetTableName(tolva_wstring& out_name) override { out_name = tolva_wstring::CreateFromUTF8(m_table->m_name); }
    const IIndexMetadataList& GetIndexes() const override { return m_table->m_indexes; }

    tolva_uint16 GetBookmarkSize() override { return 4; }
    void GetBookmark(tolva_byte* out_bookmark) override;
    bool GotoBookmark(const tolva_byte* in_bookmark) override;

    void AppendRow() override;
    void DeleteRow() override;
    void OnStartDMLBatch(DMLType in_type, size_t in_rowCount, const std::vector<tolva_uint16>& in_columns) override;
    void OnFinishDMLBatch(AutoPtr<IResult>& out_result) override;
    using DSIExtResultSet::OnFinishDMLBatch;
    void OnStartRowUpdate() override;
    void OnFinishRowUpdate() override;
    bool WriteData(tolva_uint16 in_column, SqlData* in_data, tolva_signed_native in_offset, bool in_isDefault) override;
    void CreateIndex(const tolva_wstring& in_name, std::vector<DSIExtIndexColumn>& in_columns,
                     const tolva_wstring& in_indexType, bool in_isUnique) override;
    void DropIndex(const IIndexMetadata* in_index) override;
    // The store's own indexes (indexed_store.h) open; others are refused.
    AutoPtr<DSIExtIndex> OpenIndex(const IUseableIndexMetadata* in_index, bool in_inBookmarkOrder,
                                   bool in_forBookmarks) override;

    std::shared_ptr<StoreTable> m_table;

protected:
    void DoCloseCursor() override { m_position = -1; }
    void MoveToBeforeFirstRow() override { m_position = -1; }
    bool MoveToNextRow() override;

private:
    DSIResultSetColumns m_columns;
    tolva_int64 m_position = -1;
    // The row being written, and the bytes of each of its cells so far.
    tolva_int64 m_writeRow = -1;
    std::vector<std::string> m_pieces;
    std::vector<tolva_uint16> m_requested;
    std::vector<TestRow> m_batchRows;
};

// The data engine over a list of shared tables, which creates and drops them.
class WritableEngine : public EngineTestDataEngine
{
public:
    explicit WritableEngine(IStatement* in_statement) : EngineTestDataEngine(in_statement) {}

    SharedPtr<DSIExtResultSet> OpenTable(const tolva_wstring& in_catalog, const tolva_wstring& in_schema,
                                         const tolva_wstring& in_table, DSIExtTableOpenType in_openType) override;
    void CreateTable(SharedPtr<TableSpecification> in_specification) override;
    AutoPtr<ITableTemplate> BeginCreateTable(SharedPtr<TableSpecification> in_specification) override;
    void DropTable(const tolva_wstring& in_catalog, const tolva_wstring& in_schema, const tolva_wstring& in_table,
                   DSIExtTableDropOption in_option) override;

    // Null when there is none.
    std::shared_ptr<StoreTable> Find(const std::string& in_name) const;
    std::shared_ptr<StoreTable> Add(std::shared_ptr<StoreTable> in_table);

    std::vector<std::shared_ptr<StoreTable>> m_store;
    // "create <name>", "begin <name>", "finished <name>", "abandoned <name>", "drop <name> <option>".
    std::vector<std::string> m_calls;
    // BeginCreateTable gives no template.
    bool m_refuseTemplates = false;
};

// A cell of a value of the column's type.
TestCell CellOf(SqlData& in_data);

} // namespace MaterializerTest
