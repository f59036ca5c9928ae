// Which ODBC functions may run on the thread pool at all: one slot per kind
// of task, fixed when the library is loaded.
#pragma once

namespace Tolva {
namespace ODBC {

// Keeps one process-wide int per ODBC function that tells whether it may run asynchronously. The
// table starts out as zeros, and constructing an object marks the allowed slots; IsAsyncAllowed
// only reads the result.
class AsyncConfig
{
public:
    static const int ALLOW_ASYNC = -1;
    // Has to stay 0, because slots the constructor does not write keep their zero initial value.
    static const int FORBID_ASYNC = 0;

    enum Slot
    {
        SQL_BROWSE_CONNECT_SLOT = 0,
        SQL_COL_ATTRIBUTE_SLOT = 1,
        SQL_COLUMN_PRIVILEGES_SLOT = 2,
        SQL_COLUMNS_SLOT = 3,
        SQL_CONNECT_SLOT = 4,
        SQL_DESCRIBE_COL_SLOT = 5,
        SQL_DESCRIBE_PARAM_SLOT = 6,
        SQL_DISCONNECT_SLOT = 7,
        SQL_DRIVER_CONNECT_SLOT = 8,
        SQL_END_TRAN_SLOT = 9,
        SQL_EXEC_DIRECT_SLOT = 10,
        SQL_EXECUTE_SLOT = 11,
        SQL_FETCH_SCROLL_SLOT = 12,
        SQL_FETCH_SLOT = 13,
        SQL_FOREIGN_KEYS_SLOT = 14,
        SQL_GET_DATA_SLOT = 15,
        SQL_GET_TYPE_INFO_SLOT = 16,
        SQL_MORE_RESULTS_SLOT = 17,
        SQL_NUM_PARAMS_SLOT = 18,
        SQL_NUM_RESULT_COLS_SLOT = 19,
        SQL_PARAM_DATA_SLOT = 20,
        SQL_PREPARE_SLOT = 21,
        SQL_PRIMARY_KEYS_SLOT = 22,
        SQL_PROCEDURE_COLUMNS_SLOT = 23,
        SQL_PROCEDURES_SLOT = 24,
        SQL_PUT_DATA_SLOT = 25,
        SQL_SET_CONNECT_ATTR_SLOT = 26,
        SQL_SET_POS_SLOT = 27,
        SQL_SPECIAL_COLUMNS_SLOT = 28,
        SQL_STATISTICS_SLOT = 29,
        SQL_TABLE_PRIVILEGES_SLOT = 30,
        SQL_TABLES_SLOT = 31,
        // Sizes the table, so it must stay one above the highest slot: 31 gives 32.
        SLOT_COUNT = 32
    };

    AsyncConfig();

    // There is no range check. SQL_FETCH_SLOT reads element 13, set to -1, and gives true;
    // SQL_PREPARE_SLOT reads element 21, still 0, and gives false.
    static bool IsAsyncAllowed(Slot in_slot) { return ALLOW_ASYNC == s_asyncConfig[in_slot]; }

    static int s_asyncConfig[SLOT_COUNT];
};

} // namespace ODBC
} // namespace Tolva
