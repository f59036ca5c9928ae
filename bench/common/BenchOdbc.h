// What the timing programs that call the ODBC functions share: a failed
// call ends the program with its first diagnostic.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>

namespace TolvaBench {

[[noreturn]] inline void OdbcFail(SQLSMALLINT in_type, SQLHANDLE in_handle, const char* in_what)
{
    SQLCHAR state[6] = {0};
    SQLCHAR message[1024] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRec(in_type, in_handle, 1, state, &native, message, sizeof(message), &length);
    std::fprintf(stderr, "%s failed: [%s] %s\n", in_what, state, message);
    std::exit(3);
}

inline void OdbcCheck(SQLRETURN in_result, SQLSMALLINT in_type, SQLHANDLE in_handle, const char* in_what)
{
    if (!SQL_SUCCEEDED(in_result))
    {
        OdbcFail(in_type, in_handle, in_what);
    }
}

} // namespace TolvaBench
