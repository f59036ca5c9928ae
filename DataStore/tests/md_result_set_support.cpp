// The data store's result sets in tests: opening a table of a scratch database.
#include "md_result_set_support.h"

#include "DataStore/Sampling/MDResultSetMetadata.h"
#include "DSI/DSITypeUtilities.h"
#include "DSI/DSITypes.h"
#include "DSI/IColumn.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <cstring>

using namespace Tolva;

namespace MDTest {

// Picks the cast by the holder's type, so the same value gives the same text whichever way the
// cell was read.
std::string CellText(Support::SqlData& in_data)
{
    // Checked before the buffer is touched. A text cell holding the word NULL gives the same
    // result.
    if (in_data.IsNull())
    {
        return "NULL";
    }
    const void* buffer = in_data.GetBuffer();
    switch (in_data.GetMetadata()->GetTDWType())
    {
    case Support::TDW_SQL_BIT:
        // to_string takes the byte as an integer, so a set bit gives "1" and not the character
        // with code 1.
        return std::to_string(*static_cast<const tolva_uint8*>(buffer));
    case Support::TDW_SQL_SINTEGER:
        return std::to_string(*static_cast<const tolva_int32*>(buffer));
    case Support::TDW_SQL_SBIGINT:
        return std::to_string(*static_cast<const tolva_int64*>(buffer));
    case Support::TDW_SQL_UBIGINT:
        return std::to_string(*static_cast<const tolva_uint64*>(buffer));
    case Support::TDW_SQL_DOUBLE:
    {
        std::ostringstream text;
        // 17 significant digits tell any two different doubles apart: 0.1 prints as
        // 0.10000000000000001, while 2.5 stays 2.5.
        text.precision(17);
        text << *static_cast<const double*>(buffer);
        return text.str();
    }
    case Support::TDW_SQL_TYPE_TIMESTAMP:
        return static_cast<const Support::TDWTimestamp*>(buffer)->ToString(9, false);
    case Support::TDW_SQL_GUID:
        return static_cast<const Support::TDWGuid*>(buffer)->ToString();
    case Support::TDW_SQL_NUMERIC:
    case Support::TDW_SQL_DECIMAL:
        return static_cast<const Support::TDWExactNumericType*>(buffer)->ToString(true);
    default:
        // Everything else is taken as raw bytes by length, so embedded zeros survive and no
        // encoding is converted. A fixed-size type without a case above would come out as its
        // bytes, not as a number.
        return std::string(static_cast<const char*>(buffer), in_data.GetLength());
    }
}

// ReadRow fetches every column but does not mark them itself, so a test calling it directly calls
// this first; ReadAllRows does so on its own.
void NeedAllColumns(DocODBC::MDBaseTable& io_table)
{
    for (tolva_uint16 column = 0; column < io_table.GetSelectColumns()->GetColumnCount(); ++column)
    {
        io_table.SetDataNeeded(column, true);
    }
}

// Puts a directly read cell into the same kind of holder that RetrieveData fills, so that CellText
// can serve both paths.
void DirectCellIntoHolder(const DSI::DirectCell& in_cell, bool in_present, Support::SqlData& io_data)
{
    if (!in_present)
    {
        io_data.SetNull(true);
    }
    else if (io_data.GetMetadata()->IsCharacterOrBinaryType())
    {
        // Variable-length cells carry a pointer and a length, and the helper stores both in the
        // holder.
        DSI::DSITypeUtilities::OutputVarBinaryData(in_cell.m_bytes, in_cell.m_length, &io_data, 0,
                                                   DSI::RETRIEVE_ALL_DATA);
    }
    else
    {
        io_data.SetNull(false);
        // The number of bytes comes from the holder, so its type has to be the one the reader was
        // asked for: a 4-byte integer copies 4 bytes of m_fixed.
        std::memcpy(io_data.GetBuffer(), in_cell.m_fixed, io_data.GetLength());
    }
}

bool ReadRow(DocODBC::MDBaseTable& io_table, Row& out_row, bool in_direct)
{
    // Cleared before the move, so a false return leaves an empty row and not the previous one.
    out_row.clear();
    if (!io_table.Move(DSI::DSI_DIR_NEXT, 1))
    {
        return false;
    }
    DSI::IColumns* columns = io_table.GetSelectColumns();
    Support::SqlDataFactory factory;
    for (tolva_uint16 column = 0; column < columns->GetColumnCount(); ++column)
    {
        Support::SqlTypeMetadata& type = *columns->GetColumn(column)->GetMetadata();
        Support::AutoPtr<Support::SqlData> data(factory.CreateNewSqlData(&type));
        // A default reader counts as invalid, so without in_direct every cell goes through
        // RetrieveData. With it, a column for which the table offers no valid reader still falls
        // back to that path, cell by cell.
        const DSI::DirectCellReader reader =
            in_direct ? io_table.GetDirectCellReader(column, type) : DSI::DirectCellReader();
        if (reader.IsValid())
        {
            DSI::DirectCell cell;
            const bool present = reader.Read(column, cell);
            DirectCellIntoHolder(cell, present, *data);
        }
        else
        {
            io_table.RetrieveData(column, data.Get(), 0, DSI::RETRIEVE_ALL_DATA);
        }
        out_row.push_back(CellText(*data));
    }
    return true;
}

// Reads from the table's current position to its end. An error thrown on the way passes through,
// and the rows read so far are lost with it.
Rows ReadAllRows(DocODBC::MDBaseTable& io_table, bool in_direct)
{
    NeedAllColumns(io_table);
    Rows rows;
    Row row;
    while (ReadRow(io_table, row, in_direct))
    {
        rows.push_back(row);
    }
    return rows;
}

DocODBC::MDColumnMetadata MakeColumn(const std::string& in_name, const std::string& in_sourceName,
                                     tolva_int16 in_dsiiType, tolva_uint32 in_keyType, tolva_uint32 in_length)
{
    // Fields not assigned here keep the defaults of MDColumnMetadata; a test that needs others
    // sets them on the returned copy.
    DocODBC::MDColumnMetadata column;
    column.m_dsiiName = in_name;
    column.m_sourceName = in_sourceName;
    column.m_dsiiType = in_dsiiType;
    column.m_keyType = in_keyType;
    column.m_columnLength = in_length;
    return column;
}

DocODBC::MDTableMetadata MakeTable(const std::string& in_catalog, const std::string& in_collection,
                                   const std::vector<DocODBC::MDColumnMetadata>& in_columns)
{
    DocODBC::MDTableMetadata table;
    table.m_catalogName = in_catalog;
    // Both names are the collection's, so a table whose SQL name differs from its collection needs
    // m_dsiiName changed afterwards.
    table.m_dsiiName = in_collection;
    table.m_sourceName = in_collection;
    table.m_columns = in_columns;
    return table;
}

// The table is handed the store's client and log and the listener by reference or pointer, so the
// caller keeps the store and the listener alive for as long as the table.
std::unique_ptr<DocODBC::MDTable> OpenTable(StoreClient& in_store, const DocODBC::MDTableMetadata& in_table,
                                            SupportTest::RecordingWarningListener& in_listener)
{
    // Built from the same metadata and settings as the table itself, so the result columns and the
    // scan agree.
    Support::AutoPtr<DSI::DSIResultSetColumns> columns =
        DocODBC::MDResultSetMetadata::Create(in_table.m_catalogName, in_table, in_store.m_settings);
    return std::make_unique<DocODBC::MDTable>(in_store.m_settings, *in_store.m_client,
                                              Support::tolva_wstring::CreateFromUTF8(in_table.m_dsiiName), columns,
                                              in_table, &in_store.m_log, &in_listener);
}

// Document i holds i as _id and n, and "s" followed by i as s, so number 7 has "s7". in_count must
// be at least 1, because executing an empty bulk operation is an error.
void InsertNumbered(ScratchDatabase& io_database, const std::string& in_collection, int in_count)
{
    mongoc_collection_t* collection =
        mongoc_client_get_collection(io_database.RawClient(), io_database.Name().c_str(), in_collection.c_str());
    mongoc_bulk_operation_t* bulk = mongoc_collection_create_bulk_operation_with_opts(collection, nullptr);
    for (int i = 0; i < in_count; ++i)
    {
        // The temporary string lives until the end of this statement, by which time BCON_NEW has
        // copied its text.
        bson_t* document = BCON_NEW("_id", BCON_INT32(i), "n", BCON_INT32(i), "s", BCON_UTF8(("s" + std::to_string(i)).c_str()));
        mongoc_bulk_operation_insert(bulk, document);
        bson_destroy(document);
    }
    bson_error_t error;
    const uint32_t done = mongoc_bulk_operation_execute(bulk, nullptr, &error);
    // Execute returns 0 on failure. EXPECT rather than ASSERT lets the function go on to release
    // the bulk operation and the collection.
    EXPECT_NE(0u, done) << error.message;
    mongoc_bulk_operation_destroy(bulk);
    mongoc_collection_destroy(collection);
}

} // namespace MDTest
