// The writable in-memory store of the data-changing statement tests.
#include "writable_store.h"

#include "indexed_store.h"

#include "DSI/IColumn.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace MaterializerTest {

namespace {

// The form is chosen by which field is filled, tested in the order null, text, double, integer. A
// double is printed with the stream's default format, so 2.5 gives "2.5" and 2.0 gives "2", the
// same text as the integer 2.
std::string TextOf(const TestCell& in_cell)
{
    if (in_cell.m_isNull)
    {
        return "<NULL>";
    }
    if (!in_cell.m_text.empty())
    {
        return in_cell.m_text;
    }
    if (0 != in_cell.m_double)
    {
        std::ostringstream text;
        text << in_cell.m_double;
        return text.str();
    }
    return std::to_string(in_cell.m_integer);
}

// The size given to a text or binary column declared without one.
const tolva_uint32 WRITABLE_UNSIZED_LENGTH = 255;

DSIResultSetColumn* ColumnOf(const StoreColumn& in_column)
{
    // The AutoPtr holds the type while the metadata is built, and Detach gives it up to the new
    // column at the end.
    AutoPtr<SqlTypeMetadata> type(NewTypeMetadata(in_column.m_sqlType));
    DSIColumnMetadata* columnMetadata = new DSIColumnMetadata();
    columnMetadata->m_name = tolva_wstring::CreateFromUTF8(in_column.m_name);
    columnMetadata->m_label = columnMetadata->m_name;
    columnMetadata->m_nullable = DSI_NULLABLE;
    if (type->IsCharacterOrBinaryType())
    {
        // Text and bytes declared without a size are described with one, as
        // a data store describes its columns: the engine sizes the cells of
        // its temporary tables (sorts, groups) by it.
        const tolva_uint32 length = (0 != in_column.m_maxLength) ? in_column.m_maxLength : WRITABLE_UNSIZED_LENGTH;
        type->SetLengthOrIntervalPrecision(length);
        columnMetadata->m_charOrBinarySize = length;
    }
    else if (0 != in_column.m_maxLength)
    {
        // For other types a declared length goes through the same setter, while 0 leaves the type
        // as NewTypeMetadata made it.
        type->SetLengthOrIntervalPrecision(in_column.m_maxLength);
    }
    return new DSIResultSetColumn(type.Detach(), columnMetadata);
}

const char* DMLName(DSIExtResultSet::DMLType in_type)
{
    switch (in_type)
    {
    case DSIExtResultSet::DML_INSERT:
        return "insert";
    case DSIExtResultSet::DML_UPDATE:
        return "update";
    case DSIExtResultSet::DML_DELETE:
        return "delete";
    default:
        return "upsert";
    }
}

// The columns of a specification as the store keeps them.
std::vector<StoreColumn> ColumnsOf(const TableSpecification& in_specification)
{
    // Only name and SQL type are taken over. m_maxLength stays 0, so WriteData does not cut texts
    // in a table created this way, although ColumnOf describes its text columns with a length of
    // 255.
    std::vector<StoreColumn> columns;
    IColumns* specified = in_specification.GetColumns();
    for (tolva_uint16 i = 0; i < specified->GetColumnCount(); ++i)
    {
        IColumn* column = specified->GetColumn(i);
        StoreColumn stored;
        tolva_wstring name;
        column->GetName(name);
        stored.m_name = name.GetAsUTF8();
        stored.m_sqlType = column->GetMetadata()->GetSqlType();
        columns.push_back(stored);
    }
    return columns;
}

// Fills a new table of the engine; registered only when finished.
class StoreTemplate : public ITableTemplate
{
public:
    // The writer works on the same StoreTable that Finish registers, so rows written through it
    // need no copying afterwards.
    StoreTemplate(WritableEngine& in_engine, std::shared_ptr<StoreTable> in_table)
        : m_engine(in_engine), m_table(in_table), m_writer(new WritableTable(in_table))
    {
    }
    // A template destroyed before Finish leaves only this entry in the engine's calls. Its table
    // was never added to the store, so OpenTable cannot find it.
    ~StoreTemplate() override
    {
        if (!m_finished)
        {
            m_engine.m_calls.push_back("abandoned " + m_table->m_name);
        }
    }

    // The values of the last row are already in the table, because WriteData stores them directly.
    // Registering the table is all that is left to do.
    void Finish() override
    {
        m_finished = true;
        m_engine.Add(m_table);
        m_engine.m_calls.push_back("finished " + m_table->m_name);
    }
    void AppendRow() override
    {
        // Nobody announces the end of a row here, so each new row closes the one before it. The
        // first row has none to close. Two rows are logged as "append", their writes, "finish",
        // "append" and the second row's writes.
        if (m_started)
        {
            m_writer->OnFinishRowUpdate();
        }
        m_started = true;
        m_writer->AppendRow();
    }
    bool WriteData(tolva_uint16 in_column, SqlData* in_value, tolva_signed_native in_offset, bool in_isDefault) override
    {
        return m_writer->WriteData(in_column, in_value, in_offset, in_isDefault);
    }

private:
    // Held by reference and used by the destructor as well, so the engine must outlive the
    // template.
    WritableEngine& m_engine;
    std::shared_ptr<StoreTable> m_table;
    SharedPtr<WritableTable> m_writer;
    bool m_started = false;
    bool m_finished = false;
};

} // namespace

// Deleted rows are skipped, not missing: m_deleted runs parallel to m_rows, and both must keep the
// same length.
std::vector<std::vector<std::string>> StoreTable::Text() const
{
    std::vector<std::vector<std::string>> rows;
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        if (m_deleted[i])
        {
            continue;
        }
        std::vector<std::string> row;
        for (const TestCell& cell : m_rows[i])
        {
            row.push_back(TextOf(cell));
        }
        rows.push_back(row);
    }
    return rows;
}

// Null is tested first, before the buffer is read. Character data is converted from the encoding
// in its metadata to UTF-8, and the remaining types are read from the buffer according to their
// TDW type.
TestCell CellOf(SqlData& in_data)
{
    if (in_data.IsNull())
    {
        return TestCell::Null();
    }
    const SqlTypeMetadata* metadata = in_data.GetMetadata();
    if (metadata->IsAnyCharacterType())
    {
        return TestCell::Text(tolva_wstring(in_data.GetBuffer(), static_cast<tolva_int32>(in_data.GetLength()),
                                            metadata->GetEncoding())
                                  .GetAsUTF8());
    }
    switch (metadata->GetTDWType())
    {
    case TDW_SQL_SSMALLINT:
        return TestCell::Int(*static_cast<const tolva_int16*>(in_data.GetBuffer()));
    case TDW_SQL_SINTEGER:
        return TestCell::Int(*static_cast<const tolva_int32*>(in_data.GetBuffer()));
    case TDW_SQL_DOUBLE:
    case TDW_SQL_FLOAT:
        return TestCell::Double(*static_cast<const double*>(in_data.GetBuffer()));
    default:
        // An unsupported type marks the test as failed but does not stop it, so a null cell is
        // returned to let the caller carry on.
        ADD_FAILURE() << "no test cell form for TDWType " << metadata->GetTDWType();
        return TestCell::Null();
    }
}

// Each result set builds its own column descriptions, while the rows stay in the shared
// StoreTable.
WritableTable::WritableTable(std::shared_ptr<StoreTable> in_table) : m_table(in_table), m_columns(true)
{
    for (const StoreColumn& column : m_table->m_columns)
    {
        m_columns.AddColumn(ColumnOf(column));
    }
}

bool WritableTable::RetrieveData(tolva_uint16 in_column, SqlData* io_data, tolva_signed_native in_offset,
                                 tolva_signed_native in_maxSize)
{
    // EXPECT_GE records a failure without returning. A position of -1 then becomes a huge index,
    // and at() throws instead of reading outside the rows.
    EXPECT_GE(m_position, 0);
    return WriteTestCell(m_table->m_rows.at(static_cast<size_t>(m_position)).at(in_column), io_data, in_offset,
                         in_maxSize);
}

// Steps at least once, then on over deleted rows. With three rows of which row 1 is deleted, the
// positions are 0, 2 and then 3 with false. The bounds test must stay in front of the m_deleted
// lookup, which does not check its index.
bool WritableTable::MoveToNextRow()
{
    do
    {
        ++m_position;
    } while ((static_cast<size_t>(m_position) < m_table->m_rows.size()) && m_table->m_deleted[m_position]);
    if (static_cast<size_t>(m_position) >= m_table->m_rows.size())
    {
        // Parking at the row count keeps the position from growing when the method is called again
        // after the end.
        m_position = static_cast<tolva_int64>(m_table->m_rows.size());
        return false;
    }
    return true;
}

void WritableTable::GetBookmark(tolva_byte* out_bookmark)
{
    // The four bytes copied match GetBookmarkSize. A bookmark stays valid because DeleteRow only
    // flags a row and so never shifts the positions of others.
    const tolva_uint32 position = static_cast<tolva_uint32>(m_position);
    memcpy(out_bookmark, &position, sizeof(position));
}

bool WritableTable::GotoBookmark(const tolva_byte* in_bookmark)
{
    tolva_uint32 position = 0;
    // Copied with memcpy because a byte pointer need not be aligned for a 32-bit read.
    memcpy(&position, in_bookmark, sizeof(position));
    // A bookmark past the end or on a deleted row is refused, and the cursor stays where it was.
    if ((position >= m_table->m_rows.size()) || m_table->m_deleted[position])
    {
        return false;
    }
    m_position = position;
    return true;
}

// An update of 3 rows that asks for columns 0 and 2 is logged as "batch update 3 0 2", with "?" in
// place of an unknown count. The requested columns are kept for OnFinishDMLBatch, and rows
// collected by an earlier batch are dropped.
void WritableTable::OnStartDMLBatch(DMLType in_type, size_t in_rowCount, const std::vector<tolva_uint16>& in_columns)
{
    std::string line = std::string("batch ") + DMLName(in_type) + " " +
                       ((DSIExtResultSet::UNKNOWN_DML_ROW_COUNT == in_rowCount) ? std::string("?")
                                                                                 : std::to_string(in_rowCount));
    for (tolva_uint16 column : in_columns)
    {
        line += " " + std::to_string(column);
    }
    m_table->m_log.push_back(line);
    m_requested = in_columns;
    m_batchRows.clear();
}

// Turns the rows gathered by OnFinishRowUpdate and DeleteRow into a result, or leaves out_result
// empty when no columns were requested. Columns come in the order asked for: with columns 2 and 0
// requested, a changed row (a, b, c) is returned as (c, a).
void WritableTable::OnFinishDMLBatch(AutoPtr<IResult>& out_result)
{
    m_table->m_log.push_back("end");
    out_result.Clear();
    if (m_requested.empty())
    {
        return;
    }
    std::vector<DSIResultSetColumn*> columns;
    for (tolva_uint16 column : m_requested)
    {
        columns.push_back(ColumnOf(m_table->m_columns.at(column)));
    }
    std::vector<TestRow> rows;
    for (const TestRow& changed : m_batchRows)
    {
        TestRow row;
        for (tolva_uint16 column : m_requested)
        {
            row.push_back(changed.at(column));
        }
        rows.push_back(row);
    }
    out_result = new MemoryTable(columns, rows);
}

void WritableTable::AppendRow()
{
    m_table->m_log.push_back("append");
    // The row starts with NULL in every column, so a column that is never written stays NULL. The
    // matching m_deleted entry keeps the two vectors the same length.
    m_table->m_rows.push_back(TestRow(m_table->m_columns.size(), TestCell::Null()));
    m_table->m_deleted.push_back(false);
    // Writes go to m_writeRow, not to the read cursor, so appending does not disturb a scan in
    // progress.
    m_writeRow = static_cast<tolva_int64>(m_table->m_rows.size()) - 1;
    m_pieces.assign(m_table->m_columns.size(), std::string());
}

void WritableTable::OnStartRowUpdate()
{
    EXPECT_GE(m_position, 0);
    m_table->m_log.push_back("update " + std::to_string(m_position));
    m_writeRow = m_position;
    // Emptied for each row, so that bytes of the previous row's texts are not joined to this
    // one's.
    m_pieces.assign(m_table->m_columns.size(), std::string());
}

void WritableTable::OnFinishRowUpdate()
{
    m_table->m_log.push_back("finish");
    // The copy is taken after the writes, so the batch result holds the new values. With no row
    // open only the log entry is made.
    if ((m_writeRow >= 0) && (static_cast<size_t>(m_writeRow) < m_table->m_rows.size()))
    {
        m_batchRows.push_back(m_table->m_rows[m_writeRow]);
    }
    // From here on a write is reported by WriteData until AppendRow or OnStartRowUpdate opens a
    // row again.
    m_writeRow = -1;
}

void WritableTable::DeleteRow()
{
    EXPECT_GE(m_position, 0);
    m_table->m_log.push_back("delete " + std::to_string(m_position));
    // The row is only flagged. Its cells remain for the batch copy below, and the cursor stays in
    // place so that MoveToNextRow can go on from it.
    m_table->m_deleted.at(static_cast<size_t>(m_position)) = true;
    m_batchRows.push_back(m_table->m_rows[m_position]);
}

// A value passes through four steps: joining of text pieces, the write hook, cutting to the
// column's length, and storing. The result is true only when the text was cut.
bool WritableTable::WriteData(tolva_uint16 in_column, SqlData* in_data, tolva_signed_native in_offset,
                              bool in_isDefault)
{
    EXPECT_GE(m_writeRow, 0) << "a write outside a row";
    const StoreColumn& column = m_table->m_columns.at(in_column);
    TestCell& cell = m_table->m_rows.at(static_cast<size_t>(m_writeRow)).at(in_column);
    // A default comes without data and is stored as declared, so neither the hook nor the length
    // limit applies to it.
    if (in_isDefault)
    {
        EXPECT_EQ(nullptr, in_data);
        m_table->m_log.push_back("default " + std::to_string(in_column));
        cell = column.m_default;
        return false;
    }
    // Logged before the hook runs, so a refused write still shows in the log.
    m_table->m_log.push_back("write " + std::to_string(in_column));
    TestCell value = CellOf(*in_data);
    // The bytes are joined before decoding because a piece may end inside a multi-byte character.
    // In a single-byte encoding, "abc" at offset 0 and "de" at offset 3 leave "abc" in the cell
    // first and "abcde" after the second call.
    if (!value.m_isNull && in_data->GetMetadata()->IsAnyCharacterType())
    {
        // Pieces of a long value, joined before they are read as text.
        std::string& bytes = m_pieces.at(in_column);
        if (0 == in_offset)
        {
            bytes.clear();
        }
        // Pieces must follow one another without gap or overlap: the offset has to equal the bytes
        // received so far.
        EXPECT_EQ(bytes.size(), static_cast<size_t>(in_offset));
        bytes.append(static_cast<const char*>(in_data->GetBuffer()), in_data->GetLength());
        value = TestCell::Text(tolva_wstring(bytes.data(), static_cast<tolva_int32>(bytes.size()),
                                             in_data->GetMetadata()->GetEncoding())
                                   .GetAsUTF8());
    }
    // The hook runs before the cell is assigned, so when it throws the cell keeps its earlier
    // content. For a text sent in pieces it sees the joined value at every piece.
    if (m_table->m_onWrite)
    {
        m_table->m_onWrite(in_column, value);
    }
    bool truncated = false;
    if ((0 != column.m_maxLength) && (value.m_text.size() > column.m_maxLength))
    {
        // With a limit of 3, "abcde" is stored as "abc". m_pieces keeps the uncut bytes, so the
        // offset check still holds for a following piece.
        value.m_text.resize(column.m_maxLength);
        truncated = true;
    }
    cell = value;
    return truncated;
}

// The call is only logged, and nothing is added to the table's index list.
void WritableTable::CreateIndex(const tolva_wstring& in_name, std::vector<DSIExtIndexColumn>&, const tolva_wstring&,
                                bool)
{
    m_table->m_log.push_back("create index " + in_name.GetAsUTF8());
}

AutoPtr<DSIExtIndex> WritableTable::OpenIndex(const IUseableIndexMetadata* in_index, bool in_inBookmarkOrder,
                                              bool in_forBookmarks)
{
    // Only a StoreIndex can open itself, and neither bookmark flag is passed to it. The base class
    // deals with any other kind.
    const StoreIndex* index = dynamic_cast<const StoreIndex*>(in_index);
    if (nullptr == index)
    {
        return DSIExtSimpleResultSet::OpenIndex(in_index, in_inBookmarkOrder, in_forBookmarks);
    }
    return index->Open();
}

void WritableTable::DropIndex(const IIndexMetadata* in_index)
{
    m_table->m_log.push_back("drop index " + in_index->GetName().GetAsUTF8());
    // The list belongs to the shared table, so the index disappears for every result set open on
    // it.
    m_table->m_indexes.RemoveIndexMetadata(in_index->GetName());
}

// Tables of the store are found by name alone and come before those of the base engine. Each call
// makes a new result set with its own cursor over the shared rows.
SharedPtr<DSIExtResultSet> WritableEngine::OpenTable(const tolva_wstring& in_catalog, const tolva_wstring& in_schema,
                                                     const tolva_wstring& in_table, DSIExtTableOpenType in_openType)
{
    std::shared_ptr<StoreTable> table = Find(in_table.GetAsUTF8());
    if (table)
    {
        m_opened.push_back(in_table.GetAsUTF8());
        return SharedPtr<DSIExtResultSet>(new WritableTable(table));
    }
    return EngineTestDataEngine::OpenTable(in_catalog, in_schema, in_table, in_openType);
}

std::shared_ptr<StoreTable> WritableEngine::Find(const std::string& in_name) const
{
    // The first match wins, so a second table added under the same name stays hidden behind the
    // first.
    for (const std::shared_ptr<StoreTable>& table : m_store)
    {
        if (tolva_wstring::CreateFromUTF8(table->m_name).IsEqual(tolva_wstring::CreateFromUTF8(in_name), false))
        {
            return table;
        }
    }
    return std::shared_ptr<StoreTable>();
}

std::shared_ptr<StoreTable> WritableEngine::Add(std::shared_ptr<StoreTable> in_table)
{
    m_store.push_back(in_table);
    return in_table;
}

void WritableEngine::CreateTable(SharedPtr<TableSpecification> in_specification)
{
    m_calls.push_back("create " + in_specification->GetName().GetAsUTF8());
    // The table can be opened at once, unlike one from BeginCreateTable, which joins the store
    // only at Finish.
    Add(std::make_shared<StoreTable>(in_specification->GetName().GetAsUTF8(), ColumnsOf(*in_specification)));
}

AutoPtr<ITableTemplate> WritableEngine::BeginCreateTable(SharedPtr<TableSpecification> in_specification)
{
    m_calls.push_back("begin " + in_specification->GetName().GetAsUTF8());
    // The "begin" entry is already made at this point, so a refused attempt can be seen in
    // m_calls.
    if (m_refuseTemplates)
    {
        return AutoPtr<ITableTemplate>();
    }
    return AutoPtr<ITableTemplate>(new StoreTemplate(
        *this, std::make_shared<StoreTable>(in_specification->GetName().GetAsUTF8(), ColumnsOf(*in_specification))));
}

void WritableEngine::DropTable(const tolva_wstring&, const tolva_wstring&, const tolva_wstring& in_table,
                               DSIExtTableDropOption in_option)
{
    m_calls.push_back("drop " + in_table.GetAsUTF8() + " " + std::to_string(in_option));
    const std::shared_ptr<StoreTable> table = Find(in_table.GetAsUTF8());
    // Removal compares pointers, so only the table found is dropped. Result sets still open on it
    // keep its rows alive through their shared pointer.
    m_store.erase(std::remove(m_store.begin(), m_store.end(), table), m_store.end());
}

} // namespace MaterializerTest
