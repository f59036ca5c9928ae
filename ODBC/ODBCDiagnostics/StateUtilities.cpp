// The SQLSTATE answers the diagnostic manager needs: the ODBC 3.x SQLSTATE of a state.
#include "ODBC/ODBCDiagnostics/StateUtilities.h"

#include "Support/TolvaAbort.h"

namespace Tolva {
namespace ODBC {

// Translates ODBC 3.x SQLSTATEs for ODBC 2.x applications and tells states defined by ODBC from
// those of the SQL standard. The constant tables are loaded once into s_instance during static
// initialization, and the static functions then only read it. Code that runs in another file's
// static initialization can't count on it being filled.
const std::string StateUtilities::ODBC_3_ORIGIN = "ODBC 3.0";
const std::string StateUtilities::ISO_9075_ORIGIN = "ISO 9075";
// Its constructor reads tables defined further down. That works because they hold only constants
// and are ready before any constructor runs.
const StateUtilities StateUtilities::s_instance;

namespace {

// SQLSTATEs an ODBC 2.x application sees unchanged.
const char* const STATE_UTILITIES_SAME_IN_2X[] = {
    "01000", "01002", "01004", "01006", "01S00", "01S01", "01S02", "01S03", "01S04", "01S05", "07001",
    "07006", "08001", "08002", "08003", "08004", "08007", "08S01", "21000", "21S01", "21S02", "22001",
    "22003", "22005", "22008", "22012", "22026", "23000", "24000", "25000", "28000", "34000", "37000",
    "3C000", "40001", "70100", "S1002", "S1094", "S1108", "S1T00", "IM007", "IM008", "IM009",
};

struct StateUtilitiesPair
{
    const char* m_odbc3x;
    const char* m_odbc2x;
};

// Many 3.x states share one 2.x state, for example HY000, HY024 and 42000's neighbour 44000 all
// become S1000, so the mapping can't be reversed.
const StateUtilitiesPair STATE_UTILITIES_RENAMED_IN_2X[] = {
    {"01001", "01000"}, {"01003", "01000"}, {"01007", "01000"}, {"01S06", "01000"}, {"01S07", "01000"},
    {"01S08", "01000"}, {"01S09", "01000"}, {"07002", "S1000"}, {"07S01", "S1000"}, {"22002", "S1000"},
    {"22007", "S1000"}, {"22015", "S1000"}, {"22019", "S1000"}, {"22025", "S1000"}, {"25S01", "S1000"},
    {"25S02", "S1000"}, {"25S03", "S1000"}, {"3D000", "S1000"}, {"3F000", "S1000"}, {"40003", "S1000"},
    {"44000", "S1000"}, {"HY000", "S1000"}, {"HY007", "S1000"}, {"HY013", "S1000"}, {"HY014", "S1000"},
    {"HY016", "S1000"}, {"HY017", "S1000"}, {"HY018", "S1000"}, {"HY019", "S1000"}, {"HY020", "S1000"},
    {"HY021", "S1000"}, {"HY024", "S1000"}, {"07005", "24000"}, {"07009", "S1002"}, {"22018", "22005"},
    {"42000", "37000"}, {"42S01", "S0001"}, {"42S02", "S0002"}, {"42S11", "S0011"}, {"42S12", "S0012"},
    {"42S21", "S0021"}, {"42S22", "S0022"}, {"HY001", "S1001"}, {"HY003", "S1003"}, {"HY004", "S1004"},
    {"HY008", "S1008"}, {"HY009", "S1009"}, {"HY010", "S1010"}, {"HY011", "S1011"}, {"HY012", "S1012"},
    {"HY015", "S1015"}, {"HY090", "S1090"}, {"HY091", "S1091"}, {"HY092", "S1092"}, {"HY093", "S1093"},
    {"HY095", "S1095"}, {"HY096", "S1096"}, {"HY097", "S1097"}, {"HY098", "S1098"}, {"HY099", "S1099"},
    {"HY100", "S1100"}, {"HY101", "S1101"}, {"HY103", "S1103"}, {"HY104", "S1104"}, {"HY105", "S1105"},
    {"HY106", "S1106"}, {"HY107", "S1107"}, {"HY109", "S1109"}, {"HY110", "S1110"}, {"HY111", "S1111"},
    {"HYC00", "S1C00"}, {"HYT00", "S1T00"}, {"HYT01", "S1T01"},
};

// Membership decides both the subclass origin and the rank of a record: a listed state outside the
// special cases ranks 200, an unlisted one 201.
const DiagState STATE_UTILITIES_ODBC_SPECIFIC[] = {
    DIAG_INVALID_CONN_STR_ATTR,
    DIAG_ERR_IN_ROW,
    DIAG_OPT_VAL_CHANGED,
    DIAG_FETCH_BEFORE_FIRST_ROWSET_RETURNED,
    DIAG_FRACTIONAL_TRUNC,
    DIAG_INVALID_DFLT_PARAM,
    DIAG_COMM_LINK_FAILURE,
    DIAG_INSERT_VAL_LIST_COL_LIST_MISMATCH,
    DIAG_DEGREE_DERIVED_TABLE_COL_LIST_MISMATCH,
    DIAG_TRANSACTION_STATE_UNKNOWN,
    DIAG_TRANSACTION_STILL_ACTIVE,
    DIAG_TRANSACTION_ROLLED_BACK,
    DIAG_BASE_TABLE_OR_VIEW_EXISTS,
    DIAG_BASE_TABLE_OR_VIEW_MISSING,
    DIAG_INDEX_EXISTS,
    DIAG_INDEX_MISSING,
    DIAG_COLUMN_EXISTS,
    DIAG_COLUMN_MISSING,
    DIAG_FUNC_TYPE_OUT_OF_RANGE,
    DIAG_COL_TYPE_OUT_OF_RANGE,
    DIAG_SCOPE_TYPE_OUT_OF_RANGE,
    DIAG_NULLABLE_TYPE_OUT_OF_RANGE,
    DIAG_UNIQUENESS_OPT_OUT_OF_RANGE,
    DIAG_ACCURACY_OPT_OUT_OF_RANGE,
    DIAG_INVALID_PARAM_TYPE,
    DIAG_ROW_VAL_OUT_OF_RANGE,
    DIAG_INVALID_CURSOR_POS,
    DIAG_INVALID_DRVR_COMPLETION,
    DIAG_INVALID_BOOKMARK_VALUE,
    DIAG_TIMEOUT_EXPIRED,
    DIAG_CONN_TIMEOUT_EXPIRED,
    DIAG_NO_DSN_OR_DRVR_AND_DIALOG_PROHIBITED,
    DIAG_DIALOG_FAILED,
};

} // namespace

// The empty initializer sets the whole flag array to false, so only listed states need an entry.
StateUtilities::StateUtilities() : m_isODBCSpecific()
{
    for (const char* state : STATE_UTILITIES_SAME_IN_2X)
    {
        m_conversionMap[SQLState(state)] = SQLState(state);
    }
    for (const StateUtilitiesPair& pair : STATE_UTILITIES_RENAMED_IN_2X)
    {
        // Loaded second, so a state entered in both tables would take its renamed value.
        m_conversionMap[SQLState(pair.m_odbc3x)] = SQLState(pair.m_odbc2x);
    }
    for (DiagState state : STATE_UTILITIES_ODBC_SPECIFIC)
    {
        // The state is the array index, so each listed value must lie below DIAG_STATE_COUNT.
        m_isODBCSpecific[state] = true;
    }
}

SQLState StateUtilities::GetODBC3xState(DiagState in_state)
{
    return SQLState(in_state);
}

SQLState StateUtilities::ConvertODBC3xTo2xState(SQLState in_state)
{
    return s_instance.GetODBC2xStateFrom3xState(in_state);
}

SQLState StateUtilities::GetODBC2xStateFrom3xState(SQLState in_state) const
{
    const auto found = m_conversionMap.find(in_state);
    // HY024 becomes S1000. S1000 itself isn't a key and comes back unchanged, so converting a
    // state twice does no harm.
    return (m_conversionMap.end() == found) ? in_state : found->second;
}

bool StateUtilities::IsStateODBCSpecific(DiagState in_state)
{
    // The range test has to come first, as it guards the array index.
    return (DIAG_MIN <= in_state) && (DIAG_MAX >= in_state) && s_instance.m_isODBCSpecific[in_state];
}

const std::string& StateUtilities::GetClassOrigin(SQLState in_state)
{
    TOLVA_ASSERT(in_state.IsSet());
    // Looks at the class alone: IM007 gives "ODBC 3.0" and 42S02 gives "ISO 9075", although the S
    // in its subclass marks an ODBC addition.
    return (('I' == in_state[0]) && ('M' == in_state[1])) ? ODBC_3_ORIGIN : ISO_9075_ORIGIN;
}

const std::string& StateUtilities::GetSubclassOrigin(DiagState in_state)
{
    // The reference is to a static string and needs no copy to stay valid.
    return IsStateODBCSpecific(in_state) ? ODBC_3_ORIGIN : ISO_9075_ORIGIN;
}

} // namespace ODBC
} // namespace Tolva
