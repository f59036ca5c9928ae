// The ODBC behaviour of a data store built on this library: transaction
// calls succeed without a transaction on a connection that ignores them,
// and setting names compare with the Turkish and Azerbaijani rule for i
// when the process runs in one of those languages.
#pragma once

#include "DSI/ODBCSemantics.h"

namespace Tolva {
namespace DriverSupport {

class DSODBCSemantics : public DSI::ODBCSemantics
{
public:
    ~DSODBCSemantics() override;

    Support::tolva_wstring::CaseInsensitiveBehaviour
    GetCaseInsensitiveBehaviourForConnSettings(DSI::IConnection& in_connection) override;
    // The connection's IgnoreTransactions.
    bool AllowFakeTransactions(DSI::IConnection& in_connection) override;
};

} // namespace DriverSupport
} // namespace Tolva
