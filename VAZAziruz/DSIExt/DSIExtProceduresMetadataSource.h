// SQLProcedures: each procedure the helper lists, opened to tell a function
// (with a return value) from a procedure. One that fails to open fails the
// call with its error; one the engine cannot find is left out with a
// warning naming it.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/DSIExtPartiallyFilteredMetadataSource.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtProcedure;
class DSIExtSqlDataEngine;

class DSIExtProceduresMetadataSource : public DSIExtPartiallyFilteredMetadataSource
{
public:
    DSIExtProceduresMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions,
                                   Support::AutoPtr<DSIExtMetadataHelper> in_helper,
                                   DSIExtSqlDataEngine* in_dataEngine);
    ~DSIExtProceduresMetadataSource() override;

    void CloseCursor() override;
    bool GetMetadata(DSI::DSIOutputMetadataColumnTag in_columnTag, Support::SqlData* io_data,
                     tolva_signed_native in_offset, tolva_signed_native in_maxSize) override;
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset) override;

private:
    Support::SharedPtr<DSIExtProcedure> m_procedure;
    DSIExtSqlDataEngine* m_dataEngine;
};

} // namespace VAZAziruz
} // namespace Tolva
