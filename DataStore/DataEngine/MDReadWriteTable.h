// The table the engine writes through: an MDTable whose cursor finds the
// rows an UPDATE or DELETE changes, with the DML operations forwarded to
// its write context. The _id is always read, whether the statement names
// it or not, so that each changed row can be found again.
#pragma once

#include "DataStore/DataEngine/MDExecutionTracker.h"
#include "DataStore/DataEngine/MDTable.h"
#include "DataStore/DataEngine/MDWriteContext.h"

namespace Tolva {
namespace DocODBC {

class MDReadWriteTable : public MDTable
{
public:
    // Without a tracker a failed bulk write fails the set that sent it.
    MDReadWriteTable(const MDSettings& in_settings, MDClient& in_client, const Support::tolva_wstring& in_tableName,
                     Support::AutoPtr<DSI::DSIResultSetColumns>& io_columns, const MDTableMetadata& in_tableMetadata,
                     Support::ILogger* in_logger, Support::IWarningListener* in_listener,
                     std::shared_ptr<MDExecutionTracker> in_tracker = nullptr);
    ~MDReadWriteTable() override;

    void AppendRow() override;
    void DeleteRow() override;
    void OnFinishDMLBatch() override;
    using MDTable::OnFinishDMLBatch;
    void OnFinishRowUpdate() override;
    // "MDReadOnlyTable" for a table the schema map marks Read-Only; a
    // virtual table's rows cannot be deleted.
    void OnStartDMLBatch(DMLType in_type, size_t in_rowCount) override;
    using MDTable::OnStartDMLBatch;
    void OnStartRowUpdate() override;
    // A long value may come in pieces: those after the first are appended.
    bool WriteData(tolva_uint16 in_column, Support::SqlData* in_data, tolva_signed_native in_offset,
                   bool in_isDefault) override;
    bool IsColumnRequested(tolva_uint16 in_column) const override;

protected:
    void DoCloseCursor() override;

private:
    MDWriteContext m_writeContext;
};

} // namespace DocODBC
} // namespace Tolva
