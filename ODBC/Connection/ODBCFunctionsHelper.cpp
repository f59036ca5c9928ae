// What SQLGetFunctions answers: the ODBC 3 functions the driver implements.
#include "ODBC/Connection/ODBCFunctionsHelper.h"

#include "Support/TolvaAbort.h"

#include <algorithm>
#include <cstring>
#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// The driver's ODBC 3 functions, by name.
const SQLUSMALLINT SUPPORTED_FUNCTIONS[] = {
    SQL_API_SQLALLOCHANDLE,      SQL_API_SQLBINDCOL,         SQL_API_SQLBINDPARAMETER,   SQL_API_SQLBROWSECONNECT,
    SQL_API_SQLCANCEL,           SQL_API_SQLCANCELHANDLE,    SQL_API_SQLCLOSECURSOR,     SQL_API_SQLCOLATTRIBUTE,
    SQL_API_SQLCOLUMNPRIVILEGES, SQL_API_SQLCOLUMNS,         SQL_API_SQLCONNECT,         SQL_API_SQLCOPYDESC,
    SQL_API_SQLDATASOURCES,      SQL_API_SQLDESCRIBECOL,     SQL_API_SQLDESCRIBEPARAM,   SQL_API_SQLDISCONNECT,
    SQL_API_SQLDRIVERCONNECT,    SQL_API_SQLDRIVERS,         SQL_API_SQLENDTRAN,         SQL_API_SQLEXECDIRECT,
    SQL_API_SQLEXECUTE,          SQL_API_SQLEXTENDEDFETCH,   SQL_API_SQLFETCH,           SQL_API_SQLFETCHSCROLL,
    SQL_API_SQLFOREIGNKEYS,      SQL_API_SQLFREEHANDLE,      SQL_API_SQLFREESTMT,        SQL_API_SQLGETCONNECTATTR,
    SQL_API_SQLGETCURSORNAME,    SQL_API_SQLGETDATA,         SQL_API_SQLGETDESCFIELD,    SQL_API_SQLGETDESCREC,
    SQL_API_SQLGETDIAGFIELD,     SQL_API_SQLGETDIAGREC,      SQL_API_SQLGETENVATTR,      SQL_API_SQLGETFUNCTIONS,
    SQL_API_SQLGETINFO,          SQL_API_SQLGETSTMTATTR,     SQL_API_SQLGETTYPEINFO,     SQL_API_SQLMORERESULTS,
    SQL_API_SQLNATIVESQL,        SQL_API_SQLNUMPARAMS,       SQL_API_SQLNUMRESULTCOLS,   SQL_API_SQLPARAMDATA,
    SQL_API_SQLPREPARE,          SQL_API_SQLPRIMARYKEYS,     SQL_API_SQLPROCEDURECOLUMNS, SQL_API_SQLPROCEDURES,
    SQL_API_SQLPUTDATA,          SQL_API_SQLROWCOUNT,        SQL_API_SQLSETCONNECTATTR,  SQL_API_SQLSETCURSORNAME,
    SQL_API_SQLSETDESCFIELD,     SQL_API_SQLSETDESCREC,      SQL_API_SQLSETENVATTR,      SQL_API_SQLSETSTMTATTR,
    SQL_API_SQLSPECIALCOLUMNS,   SQL_API_SQLSTATISTICS,      SQL_API_SQLTABLEPRIVILEGES, SQL_API_SQLTABLES,
};

// Asked for only by ODBC 2 applications, under their old numbers.
const SQLUSMALLINT ODBC2X_ONLY_SUPPORTED_FUNCTIONS[] = {
    SQL_API_SQLALLOCCONNECT,     SQL_API_SQLALLOCENV,        SQL_API_SQLALLOCSTMT,       SQL_API_SQLBINDPARAMETER,
    SQL_API_SQLCOLATTRIBUTES,    SQL_API_SQLERROR,           SQL_API_SQLFREECONNECT,     SQL_API_SQLFREEENV,
    SQL_API_SQLFREESTMT,         SQL_API_SQLSETPARAM,        SQL_API_SQLTRANSACT,        SQL_API_SQLGETCONNECTOPTION,
    SQL_API_SQLGETSTMTOPTION,    SQL_API_SQLSETCONNECTOPTION, SQL_API_SQLSETSTMTOPTION,  SQL_API_SQLPARAMOPTIONS,
};

// Ties an ODBC 2 function number to the ODBC 3 function that stands in for it. FunctionIsSupported
// searches by m_odbc2 and then looks m_odbc3 up in SUPPORTED_FUNCTIONS.
struct FunctionPair
{
    SQLUSMALLINT m_odbc2;
    SQLUSMALLINT m_odbc3;
};

// Several old functions may share one successor: the three SQLAlloc calls all lead to
// SQLAllocHandle. SQLBindParameter has no pair because SUPPORTED_FUNCTIONS already answers for it.
// Any other number added to the ODBC 2 list needs a pair here, or an ODBC 3 application is told
// SQL_FALSE.
const FunctionPair ODBC2X_TO_3X_FUNCTIONS[] = {
    {SQL_API_SQLALLOCCONNECT, SQL_API_SQLALLOCHANDLE},     {SQL_API_SQLALLOCENV, SQL_API_SQLALLOCHANDLE},
    {SQL_API_SQLALLOCSTMT, SQL_API_SQLALLOCHANDLE},        {SQL_API_SQLCOLATTRIBUTES, SQL_API_SQLCOLATTRIBUTE},
    {SQL_API_SQLERROR, SQL_API_SQLGETDIAGREC},             {SQL_API_SQLFREECONNECT, SQL_API_SQLFREEHANDLE},
    {SQL_API_SQLFREEENV, SQL_API_SQLFREEHANDLE},           {SQL_API_SQLFREESTMT, SQL_API_SQLFREEHANDLE},
    {SQL_API_SQLSETPARAM, SQL_API_SQLBINDPARAMETER},       {SQL_API_SQLTRANSACT, SQL_API_SQLENDTRAN},
    {SQL_API_SQLGETCONNECTOPTION, SQL_API_SQLGETCONNECTATTR}, {SQL_API_SQLGETSTMTOPTION, SQL_API_SQLGETSTMTATTR},
    {SQL_API_SQLSETCONNECTOPTION, SQL_API_SQLSETCONNECTATTR}, {SQL_API_SQLSETSTMTOPTION, SQL_API_SQLSETSTMTATTR},
    {SQL_API_SQLPARAMOPTIONS, SQL_API_SQLSETSTMTATTR},
};

// The array is taken by reference so that N is deduced from it; a list can grow without a separate
// count to keep in step.
template <size_t N>
bool FunctionsContain(const SQLUSMALLINT (&in_list)[N], SQLUSMALLINT in_functionId)
{
    return std::find(in_list, in_list + N, in_functionId) != in_list + N;
}

// The answer tables, built when the library is loaded.
struct FunctionTables
{
    // Both arrays start as zeros, which is SQL_FALSE in one and an empty bitmap in the other. The
    // loops set entries and do not clear any, so they depend on this.
    FunctionTables() : m_odbc2(), m_odbc3()
    {
        for (SQLUSMALLINT id : SUPPORTED_FUNCTIONS)
        {
            // m_odbc2 is indexed by the function number itself and has 100 elements. ODBC 3
            // numbers such as 1001 for SQLAllocHandle would land outside it, so they go into the
            // bitmap alone.
            if (100 > id)
            {
                m_odbc2[id] = SQL_TRUE;
            }
            // Sixteen functions share one word: the upper bits of the number choose the word, the
            // low four the bit. For SQLAllocHandle, 1001 >> 4 is 62 and 1001 & 0xF is 9, so bit 9
            // of word 62 is set, where the SQL_FUNC_EXISTS macro looks for it.
            m_odbc3[id >> 4] |= static_cast<SQLUSMALLINT>(1 << (id & 0xF));
        }
        for (SQLUSMALLINT id : ODBC2X_ONLY_SUPPORTED_FUNCTIONS)
        {
            // There is no range test here, so every number in the ODBC 2 list must stay below 100.
            m_odbc2[id] = SQL_TRUE;
        }
    }

    SQLUSMALLINT m_odbc2[100];
    SQLUSMALLINT m_odbc3[SQL_API_ODBC3_ALL_FUNCTIONS_SIZE];
};

// Filled during static initialisation. The two lists are compile-time constants and are ready
// before this constructor runs, but a static initialiser in another source file could still read
// zeros here.
const FunctionTables s_functionTables;

} // namespace

void ODBCFunctionsHelper::GetFunctionsODBC2(SQLUSMALLINT* io_supported)
{
    TOLVA_ASSERT(io_supported);
    // The size is that of the whole array, so the caller's buffer must have room for 100 elements
    // whatever it asked about.
    std::memcpy(io_supported, s_functionTables.m_odbc2, sizeof(s_functionTables.m_odbc2));
}

void ODBCFunctionsHelper::GetFunctionsODBC3(SQLUSMALLINT* io_supported)
{
    TOLVA_ASSERT(io_supported);
    // Copies SQL_API_ODBC3_ALL_FUNCTIONS_SIZE words, which the caller's buffer must be able to
    // hold.
    std::memcpy(io_supported, s_functionTables.m_odbc3, sizeof(s_functionTables.m_odbc3));
}

// Searches the lists directly instead of reading the load-time tables, because the answer for an
// old number depends on the application's version. SQLAllocEnv, for example, gets SQL_TRUE at once
// under ODBC 2; under ODBC 3 it is mapped to SQLAllocHandle and takes that function's answer.
void ODBCFunctionsHelper::FunctionIsSupported(SQLUSMALLINT in_functionId, SQLUSMALLINT* io_supported,
                                              int in_odbcVersion)
{
    TOLVA_ASSERT(io_supported);
    if (FunctionsContain(SUPPORTED_FUNCTIONS, in_functionId))
    {
        *io_supported = SQL_TRUE;
        return;
    }
    // A number found in neither list is unsupported for every version.
    if (!FunctionsContain(ODBC2X_ONLY_SUPPORTED_FUNCTIONS, in_functionId))
    {
        *io_supported = SQL_FALSE;
        return;
    }
    if (SQL_OV_ODBC2 == in_odbcVersion)
    {
        *io_supported = SQL_TRUE;
        return;
    }
    *io_supported = SQL_FALSE;
    // The SQL_FALSE just stored stands if no pair matches.
    for (const FunctionPair& pair : ODBC2X_TO_3X_FUNCTIONS)
    {
        if (in_functionId == pair.m_odbc2)
        {
            *io_supported = FunctionsContain(SUPPORTED_FUNCTIONS, pair.m_odbc3) ? SQL_TRUE : SQL_FALSE;
            return;
        }
    }
}

} // namespace ODBC
} // namespace Tolva
