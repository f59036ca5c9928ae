// SQLColumns over the connection's catalog: the engine's column rows of every table the helper lists.
#include "DataStore/DataEngine/Metadata/MDColumnsMetadataSource.h"

#include "DSI/Client/DSICustomMetadataColumn.h"
#include "DataStore/Core/MDErrors.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/Core/MDSettings.h"
#include "DataStore/DataEngine/MDBaseTable.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "VAZAziruz/DSIExt/DSIExtMetadataOutput.h"

#include <sqlext.h>

namespace Tolva {
namespace DocODBC {

using Support::tolva_wstring;

namespace {

// Adds one driver-specific column to the SQLColumns result, holding the source name of the column
// each result row describes. The base class gets the restrictions, the table enumerator and the
// engine, and supplies the current table and column. GetCustomColumns declares the extra column
// under a tag, and GetCustomMetadata fills its cell when called with that tag.
const char* const COLUMNS_SOURCE_CLASS = "MDColumnsMetadataSource";

} // namespace

MDColumnsMetadataSource::MDColumnsMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions,
                                                 Support::AutoPtr<VAZAziruz::DSIExtMetadataHelper> in_tableEnumerator,
                                                 VAZAziruz::DSIExtSqlDataEngine* in_engine,
                                                 const MDSettings& in_settings, Support::ILogger* in_logger)
    : VAZAziruz::DSIExtColumnsMetadataSource(in_restrictions, in_tableEnumerator, in_engine),
      m_settings(in_settings), m_log(in_logger)
{
    MD_LOG_ENTRANCE(m_log, COLUMNS_SOURCE_CLASS, "MDColumnsMetadataSource");
}

MDColumnsMetadataSource::~MDColumnsMetadataSource()
{
    MD_LOG_ENTRANCE(m_log, COLUMNS_SOURCE_CLASS, "~MDColumnsMetadataSource");
}

void MDColumnsMetadataSource::GetCustomColumns(std::vector<DSI::DSICustomMetadataColumn*>& out_columns)
{
    MD_LOG_ENTRANCE(m_log, COLUMNS_SOURCE_CLASS, "GetCustomColumns");
    const tolva_uint32 length = m_settings.m_customSourceNameColumnLength;
    // The setting picks the wide or narrow type, and the configured length goes into both the type
    // and the column metadata, so the two descriptions agree.
    Support::AutoPtr<Support::SqlTypeMetadata> type(
        Support::SingletonWrapperT<Support::SqlTypeMetadataFactory>::GetInstance()->CreateNewSqlTypeMetadata(
            m_settings.m_useSqlWVarchar ? SQL_WVARCHAR : SQL_VARCHAR, false, Support::TDW_BUFFER_OWNED));
    type->SetLengthOrIntervalPrecision(length);
    Support::AutoPtr<DSI::DSIColumnMetadata> metadata(new DSI::DSIColumnMetadata());
    metadata->m_name = tolva_wstring(CUSTOM_COLUMN_SOURCE_NAME);
    metadata->m_label = metadata->m_name;
    metadata->m_charOrBinarySize = length;
    // Has to be nullable, because GetCustomMetadata returns null for a table that is not an
    // MDBaseTable.
    metadata->m_nullable = DSI::DSI_NULLABLE;
    metadata->m_searchable = DSI::DSI_PRED_NONE;
    metadata->m_updatable = DSI::DSI_READ_ONLY;
    metadata->m_autoUnique = false;
    metadata->m_caseSensitive = false;
    metadata->m_unnamed = false;
    // Detach ends the ownership of both local holders, so they do not delete at the end of the
    // scope what the new column points to. The column itself is handed to the caller as a raw
    // pointer.
    out_columns.push_back(
        new DSI::DSICustomMetadataColumn(type.Detach(), metadata.Detach(), CUSTOM_COLUMN_SOURCE_NAME_ID));
}

bool MDColumnsMetadataSource::GetCustomMetadata(tolva_uint16 in_customTag, Support::SqlData* io_data,
                                                tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    MD_LOG_ENTRANCE(m_log, COLUMNS_SOURCE_CLASS, "GetCustomMetadata");
    // One custom column is declared, so any other tag is an error and is raised before the table
    // is looked at.
    if (CUSTOM_COLUMN_SOURCE_NAME_ID != in_customTag)
    {
        ThrowKey("MDInvalidColumnIndex", {Support::NumberConverter::ConvertUInt16ToWString(in_customTag)});
    }
    // The cast also gives null when there is no current table, so that case and a table of another
    // kind both end in a null cell.
    const MDBaseTable* table = dynamic_cast<const MDBaseTable*>(GetCurrentTable());
    if (nullptr == table)
    {
        return VAZAziruz::DSIExtMetadataOutput::Null(io_data);
    }
    std::string source;
    // The name is looked up afresh on every call, and the offset and size limit are passed on with
    // it, so nothing is kept here between calls for the same cell.
    table->GetSourceName(static_cast<tolva_uint16>(GetCurrentColumnIndex()), source);
    // The cell is wide or narrow by UseSqlWVarchar: the path is converted to it.
    return VAZAziruz::DSIExtMetadataOutput::Text(tolva_wstring::CreateFromUTF8(source), io_data, in_offset,
                                                 in_maxSize);
}

} // namespace DocODBC
} // namespace Tolva
