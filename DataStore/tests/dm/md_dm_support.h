// What the data store's tests through the driver manager share: the
// environment with_servers.sh fills and the diagnostic records of a handle.
#pragma once

#include <cstdlib>
#include <sql.h>
#include <sqlext.h>
#include <string>
#include <vector>

namespace MDDMTest {

inline std::string Env(const char* in_name)
{
    const char* value = getenv(in_name);
    return (nullptr == value) ? std::string() : std::string(value);
}

struct DiagRecord
{
    std::string m_state;
    SQLINTEGER m_native;
    std::string m_message;
};

inline std::vector<DiagRecord> DiagRecords(SQLSMALLINT in_type, SQLHANDLE in_handle)
{
    std::vector<DiagRecord> records;
    for (SQLSMALLINT number = 1;; ++number)
    {
        SQLCHAR state[6] = {0};
        SQLCHAR message[2048] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(in_type, in_handle, number, state, &native, message, sizeof(message), &length)))
        {
            return records;
        }
        records.push_back({reinterpret_cast<char*>(state), native, reinterpret_cast<char*>(message)});
    }
}

// The records as lines of "STATE message".
inline std::string DiagText(SQLSMALLINT in_type, SQLHANDLE in_handle)
{
    std::string text;
    for (const DiagRecord& record : DiagRecords(in_type, in_handle))
    {
        text += record.m_state + " " + record.m_message + "\n";
    }
    return text;
}

} // namespace MDDMTest
