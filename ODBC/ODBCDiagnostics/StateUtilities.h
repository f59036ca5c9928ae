// The SQLSTATE answers the diagnostic manager needs: the ODBC 3.x SQLSTATE of
// a state, the ODBC 2.x SQLSTATE an ODBC 2.x application sees instead,
// whether a state is defined by ODBC or by the SQL standard, and the class
// and subclass origins.
#pragma once

#include "Support/DiagState.h"
#include "Support/SQLState.h"

#include <map>
#include <string>

namespace Tolva {
namespace ODBC {

using namespace Tolva::Support;

class StateUtilities
{
public:
    static const std::string ODBC_3_ORIGIN;
    static const std::string ISO_9075_ORIGIN;

    static SQLState GetODBC3xState(DiagState in_state);
    static SQLState ConvertODBC3xTo2xState(SQLState in_state);
    // Any value outside the states counts as not ODBC-specific.
    static bool IsStateODBCSpecific(DiagState in_state);
    // By the SQLSTATE the record carries: "IM" is ODBC's.
    static const std::string& GetClassOrigin(SQLState in_state);
    // By the state the record was posted with.
    static const std::string& GetSubclassOrigin(DiagState in_state);

    // The mapped state, or the state itself when the map has none.
    SQLState GetODBC2xStateFrom3xState(SQLState in_state) const;

private:
    StateUtilities();

    std::map<SQLState, SQLState> m_conversionMap;
    bool m_isODBCSpecific[DIAG_STATE_COUNT];

    static const StateUtilities s_instance;
};

} // namespace ODBC
} // namespace Tolva
