// SQLColumns over the connection's catalog: the engine's column rows of
// every table the helper lists, with one extra column, SOURCE_NAME, giving
// the MongoDB field path each column is read from.
#pragma once

#include "Support/ILogger.h"
#include "VAZAziruz/DSIExt/DSIExtColumnsMetadataSource.h"

namespace Tolva {
namespace DocODBC {

struct MDSettings;

class MDColumnsMetadataSource : public VAZAziruz::DSIExtColumnsMetadataSource
{
public:
    // The tag of SOURCE_NAME among the custom columns.
    static constexpr tolva_uint16 CUSTOM_COLUMN_SOURCE_NAME_ID = 1000;
    static constexpr const char* CUSTOM_COLUMN_SOURCE_NAME = "SOURCE_NAME";

    // The settings and the logger are borrowed.
    MDColumnsMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions,
                            Support::AutoPtr<VAZAziruz::DSIExtMetadataHelper> in_tableEnumerator,
                            VAZAziruz::DSIExtSqlDataEngine* in_engine, const MDSettings& in_settings,
                            Support::ILogger* in_logger);
    ~MDColumnsMetadataSource() override;

    // SOURCE_NAME: SQL_WVARCHAR with UseSqlWVarchar, else SQL_VARCHAR, as
    // long as CustomSourceNameColumnLength.
    void GetCustomColumns(std::vector<DSI::DSICustomMetadataColumn*>& out_columns) override;
    // Any tag but SOURCE_NAME's throws "MDInvalidColumnIndex".
    bool GetCustomMetadata(tolva_uint16 in_customTag, Support::SqlData* io_data, tolva_signed_native in_offset,
                           tolva_signed_native in_maxSize) override;

private:
    const MDSettings& m_settings;
    Support::ILogger* m_log;
};

} // namespace DocODBC
} // namespace Tolva
