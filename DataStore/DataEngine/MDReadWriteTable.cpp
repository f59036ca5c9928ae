// The table the engine writes through: an MDTable with the DML operations forwarded to its write context.
#include "DataStore/DataEngine/MDReadWriteTable.h"

#include "DataStore/Core/MDErrors.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/Core/MDSettings.h"
#include "Support/Exceptions/InvalidOperationException.h"

namespace Tolva {
namespace DocODBC {

namespace {

// Checks whether a batch of inserts, updates or deletes is allowed on the table, then hands its
// rows and values to a write context. OnStartDMLBatch prepares that context for one kind of
// operation, so it must come before the row and value calls, and OnFinishDMLBatch ends the batch.
// The write context shares the document walk of the base table, which ties writes to the row being
// read.
const char* const READ_WRITE_TABLE_CLASS = "MDReadWriteTable";

} // namespace

// The base class is built before the members, so GetWalk() can already be used to build the write
// context.
MDReadWriteTable::MDReadWriteTable(const MDSettings& in_settings, MDClient& in_client,
                                   const Support::tolva_wstring& in_tableName,
                                   Support::AutoPtr<DSI::DSIResultSetColumns>& io_columns,
                                   const MDTableMetadata& in_tableMetadata, Support::ILogger* in_logger,
                                   Support::IWarningListener* in_listener,
                                   std::shared_ptr<MDExecutionTracker> in_tracker)
    : MDTable(in_settings, in_client, in_tableName, io_columns, in_tableMetadata, in_logger, in_listener),
      m_writeContext(in_client, GetWalk(), in_settings.m_dmlBatchSize, in_logger, std::move(in_tracker))
{
    MD_LOG_ENTRANCE(m_logger, READ_WRITE_TABLE_CLASS, "MDReadWriteTable");
}

MDReadWriteTable::~MDReadWriteTable()
{
}

// All refusals throw before the write context is initialized, so a rejected batch leaves it
// untouched. Virtual tables are refused for deletes only; their inserts and updates go on to the
// write context.
void MDReadWriteTable::OnStartDMLBatch(DMLType in_type, size_t)
{
    MD_LOG_ENTRANCE(m_logger, READ_WRITE_TABLE_CLASS, "OnStartDMLBatch");
    const MDTableMetadata& metadata = GetMetadata();
    if (metadata.m_readOnly)
    {
        ThrowKey("MDReadOnlyTable", {Support::tolva_wstring::CreateFromUTF8(metadata.m_dsiiName)});
    }
    if (metadata.IsVirtual() && (DML_DELETE == in_type))
    {
        // Its rows are elements of arrays inside other documents.
        TOLVA_THROW(Support::InvalidOperationException(
            Support::DIAG_GENERAL_ERROR, MD_ERROR, Support::tolva_wstring("MDVirtualTableDelete"),
            std::vector<Support::tolva_wstring>{Support::tolva_wstring::CreateFromUTF8(metadata.m_dsiiName)}));
    }
    if ((DML_INSERT != in_type) && (DML_UPDATE != in_type) && (DML_DELETE != in_type))
    {
        // UPSERT: the store writes no row that may be either.
        ThrowKeyWithState(Support::DIAG_OPTL_FEAT_NOT_IMPLD, "MDUpsertNotSupported",
                          {Support::tolva_wstring::CreateFromUTF8(metadata.m_dsiiName)});
    }
    m_writeContext.Initialize(metadata, static_cast<int>(in_type));
}

void MDReadWriteTable::AppendRow()
{
    m_writeContext.AppendRow();
}

void MDReadWriteTable::OnStartRowUpdate()
{
    m_writeContext.StartUpdate();
}

void MDReadWriteTable::OnFinishRowUpdate()
{
    m_writeContext.FinishRow();
}

void MDReadWriteTable::DeleteRow()
{
    m_writeContext.RemoveRow();
}

void MDReadWriteTable::OnFinishDMLBatch()
{
    MD_LOG_ENTRANCE(m_logger, READ_WRITE_TABLE_CLASS, "OnFinishDMLBatch");
    m_writeContext.FinishDML();
}

bool MDReadWriteTable::WriteData(tolva_uint16 in_column, Support::SqlData* in_data, tolva_signed_native in_offset,
                                 bool in_isDefault)
{
    // Long values come in pieces, each at its byte offset.
    if (0 != in_offset)
    {
        // The offset is not passed on, so the pieces must arrive in order. For pieces at offsets 0
        // and 4096, the first goes to WriteData below and starts the value, and the second is
        // added here.
        m_writeContext.AppendPiece(in_column, in_data);
        return false;
    }
    m_writeContext.WriteData(in_column, in_data, in_isDefault);
    return false;
}

bool MDReadWriteTable::IsColumnRequested(tolva_uint16 in_column) const
{
    // Depends on the key type alone: a KEY_ID column counts as requested whether or not the
    // statement names it.
    return KeyType::KEY_ID == GetKeyType(in_column);
}

void MDReadWriteTable::DoCloseCursor()
{
    MD_LOG_ENTRANCE(m_logger, READ_WRITE_TABLE_CLASS, "DoCloseCursor");
    // The write context was built on the base table's walk, so its state is dropped before the
    // base closes the cursor.
    m_writeContext.Clear();
    MDTable::DoCloseCursor();
}

} // namespace DocODBC
} // namespace Tolva
