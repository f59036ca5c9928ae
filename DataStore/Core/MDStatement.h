// The data store's statement over its connection's settings; each data
// engine it creates is the caller's.
#pragma once

#include "DSI/DSIStatement.h"
#include "DataStore/Core/MDSettings.h"

namespace Tolva {
namespace DocODBC {

class MDStatement : public DSI::DSIStatement
{
public:
    // in_settings belong to the connection, which outlives the statement.
    MDStatement(DSI::IConnection* in_connection, MDSettings* in_settings);
    ~MDStatement() override;

    DSI::IDataEngine* CreateDataEngine() override;

private:
    MDSettings* m_settings;
};

} // namespace DocODBC
} // namespace Tolva
