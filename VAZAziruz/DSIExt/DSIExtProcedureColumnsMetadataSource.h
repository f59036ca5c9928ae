// SQLProcedureColumns: for each listed procedure that opens, one row per
// parameter in order, then one row per column of each of its result sets.
// Type names come from the engine's own type information.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/DSIExtPartiallyFilteredMetadataSource.h"

#include <map>

namespace Tolva {
namespace DSI {
class IColumns;
class IResult;
class IResults;
} // namespace DSI

namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class DSIExtParameterMetadata;
class DSIExtProcedure;
class DSIExtSqlDataEngine;

class DSIExtProcedureColumnsMetadataSource : public DSIExtPartiallyFilteredMetadataSource
{
public:
    DSIExtProcedureColumnsMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions,
                                         Support::AutoPtr<DSIExtMetadataHelper> in_helper,
                                         DSIExtSqlDataEngine* in_dataEngine);
    ~DSIExtProcedureColumnsMetadataSource() override;

    void CloseCursor() override;
    bool GetMetadata(DSI::DSIOutputMetadataColumnTag in_columnTag, Support::SqlData* io_data,
                     tolva_signed_native in_offset, tolva_signed_native in_maxSize) override;
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset) override;

private:
    bool GetNextProcedure();
    bool GetCurrentColumn();
    bool GetCurrentParameterColumn();
    bool GetCurrentResultSetColumn();
    void InitializeTypeNames();

    DSIExtParameterMetadata& CurrentParameter() const;
    Support::tolva_wstring TypeNameOf(tolva_int16 in_sqlType) const;
    bool GetParameterData(DSI::DSIOutputMetadataColumnTag in_columnTag, Support::SqlData* io_data,
                          tolva_signed_native in_offset, tolva_signed_native in_maxSize);
    bool GetResultColumnData(DSI::DSIOutputMetadataColumnTag in_columnTag, Support::SqlData* io_data,
                             tolva_signed_native in_offset, tolva_signed_native in_maxSize);
    // The columns both kinds of rows answer from a type alone.
    bool GetTypeData(DSI::DSIOutputMetadataColumnTag in_columnTag, const Support::SqlTypeMetadata& in_type,
                     tolva_uint32 in_size, Support::SqlData* io_data, tolva_signed_native in_offset,
                     tolva_signed_native in_maxSize, bool& out_answered);

    DSIExtSqlDataEngine* m_dataEngine;
    std::map<tolva_int16, Support::tolva_wstring> m_typeNames;
    Support::SharedPtr<DSIExtProcedure> m_procedure;
    DSI::IResults* m_results;
    size_t m_currentParameter;
    DSI::IResult* m_currentResult;
    DSI::IColumns* m_columns;
    tolva_uint16 m_resultColumnIndex;
    bool m_started;
    bool m_onParameter;
    bool m_firstIsReturnValue;
    bool m_parameterWalkStarted;
    bool m_resultWalkStarted;
};

} // namespace VAZAziruz
} // namespace Tolva
