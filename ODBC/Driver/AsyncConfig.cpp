// Which ODBC functions may run on the thread pool at all: one slot per kind of task.
#include "ODBC/Driver/AsyncConfig.h"

namespace Tolva {
namespace ODBC {

int AsyncConfig::s_asyncConfig[AsyncConfig::SLOT_COUNT] = {};

namespace {

// Only execution, fetching and the catalog functions of a statement.
const AsyncConfig::Slot ASYNC_CONFIG_ALLOWED[] = {
    AsyncConfig::SQL_COLUMN_PRIVILEGES_SLOT, AsyncConfig::SQL_COLUMNS_SLOT,
    AsyncConfig::SQL_EXEC_DIRECT_SLOT,       AsyncConfig::SQL_EXECUTE_SLOT,
    AsyncConfig::SQL_FETCH_SCROLL_SLOT,      AsyncConfig::SQL_FETCH_SLOT,
    AsyncConfig::SQL_FOREIGN_KEYS_SLOT,      AsyncConfig::SQL_GET_TYPE_INFO_SLOT,
    AsyncConfig::SQL_PRIMARY_KEYS_SLOT,      AsyncConfig::SQL_PROCEDURE_COLUMNS_SLOT,
    AsyncConfig::SQL_PROCEDURES_SLOT,        AsyncConfig::SQL_SPECIAL_COLUMNS_SLOT,
    AsyncConfig::SQL_STATISTICS_SLOT,        AsyncConfig::SQL_TABLE_PRIVILEGES_SLOT,
    AsyncConfig::SQL_TABLES_SLOT,
};

const AsyncConfig s_asyncConfigFiller;

} // namespace

AsyncConfig::AsyncConfig()
{
    for (Slot slot : ASYNC_CONFIG_ALLOWED)
    {
        s_asyncConfig[slot] = ALLOW_ASYNC;
    }
}

} // namespace ODBC
} // namespace Tolva
