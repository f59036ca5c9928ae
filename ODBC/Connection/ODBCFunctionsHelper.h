// What SQLGetFunctions answers: the ODBC 3 functions the driver implements,
// the ODBC 2 functions that only ODBC 2 applications ask for by their old
// numbers, and the two full answer tables built once at load.
#pragma once

#include <sqltypes.h>

namespace Tolva {
namespace ODBC {

class ODBCFunctionsHelper
{
public:
    // The 100 values of SQL_API_ALL_FUNCTIONS.
    static void GetFunctionsODBC2(SQLUSMALLINT* io_supported);
    // The SQL_API_ODBC3_ALL_FUNCTIONS bitmap.
    static void GetFunctionsODBC3(SQLUSMALLINT* io_supported);
    // One function, for an application of in_odbcVersion.
    static void FunctionIsSupported(SQLUSMALLINT in_functionId, SQLUSMALLINT* io_supported, int in_odbcVersion);
};

} // namespace ODBC
} // namespace Tolva
