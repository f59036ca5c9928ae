// The entrance and exit records of one exported function, written when the
// driver log takes TRACE records or the internal trace is at 4 or more.
#pragma once

#include "Support/ILogger.h"

namespace Tolva {
namespace ODBC {

class ProfileLogger
{
public:
    explicit ProfileLogger(const char* in_function);
    ~ProfileLogger();

    // The entrance record alone, for a second one inside a call.
    static void LogEntrance(Support::ILogger* in_log, const char* in_function);

private:
    ProfileLogger(const ProfileLogger&) = delete;
    ProfileLogger& operator=(const ProfileLogger&) = delete;

    const char* m_function;
    Support::ILogger* m_log;
};

} // namespace ODBC
} // namespace Tolva
