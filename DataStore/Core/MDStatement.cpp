// The data store's statement over its connection's settings; each data engine it creates is the caller's.
#include "DataStore/Core/MDStatement.h"

#include "DataStore/Core/MDLog.h"
#include "DataStore/DataEngine/MDDataEngine.h"

namespace Tolva {
namespace DocODBC {

MDStatement::MDStatement(DSI::IConnection* in_connection, MDSettings* in_settings)
    : DSI::DSIStatement(in_connection, true), m_settings(in_settings)
{
}

MDStatement::~MDStatement()
{
}

DSI::IDataEngine* MDStatement::CreateDataEngine()
{
    MD_LOG_ENTRANCE(GetLog(), "MDStatement", "CreateDataEngine");
    return new MDDataEngine(this, *m_settings);
}

} // namespace DocODBC
} // namespace Tolva
