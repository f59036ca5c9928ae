// The ODBC behaviour of a data store built on this library.
#include "DriverSupport/Core/DSODBCSemantics.h"

#include "DriverSupport/Core/DSCommonConnection.h"
#include "DriverSupport/Product/DSProductHelper.h"

namespace Tolva {
namespace DriverSupport {

DSODBCSemantics::~DSODBCSemantics()
{
}

tolva_wstring::CaseInsensitiveBehaviour DSODBCSemantics::GetCaseInsensitiveBehaviourForConnSettings(DSI::IConnection&)
{
    return DSProductHelper::GetSettingNameCaseBehaviour();
}

bool DSODBCSemantics::AllowFakeTransactions(DSI::IConnection& in_connection)
{
    DSCommonConnection* connection = dynamic_cast<DSCommonConnection*>(&in_connection);
    return (nullptr != connection) && connection->IsTransactionIgnored();
}

} // namespace DriverSupport
} // namespace Tolva
