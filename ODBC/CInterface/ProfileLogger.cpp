// The entrance and exit records of one exported function.
#include "ODBC/CInterface/ProfileLogger.h"

#include "ODBC/Driver/Driver.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/LogHelpers.h"

namespace Tolva {
namespace ODBC {

// Keeps the name as a pointer without copying it, so the text must outlive this object. The log is
// looked up once and serves both the entrance and the exit record.
ProfileLogger::ProfileLogger(const char* in_function)
    : m_function(in_function), m_log(Driver::GetDriverUnchecked()->GetDSILog())
{
    LogEntrance(m_log, m_function);
}

ProfileLogger::~ProfileLogger()
{
    // Runs during stack unwinding too, so a failing log must not throw from here.
    try
    {
        // Tested first, so that a call with tracing off does not pay for building a record.
        if (Impl::WillLogOrTr4ceInline(m_log, LOG_TRACE, 4))
        {
            Impl::LogAndOrTr4ce(m_log, Impl::LOG_AND_TR4CE_TRACE, true, __FILE__, "", "CInterface", m_function, __LINE__,
                                "----- exit -----");
        }
    }
    catch (...)
    {
        TR4CE(1, "Exception thrown during %s", "TRACE_LOG");
    }
}

// Takes the log as an argument because it is static and has no object to read it from.
void ProfileLogger::LogEntrance(ILogger* in_log, const char* in_function)
{
    try
    {
        if (Impl::WillLogOrTr4ceInline(in_log, LOG_TRACE, 4))
        {
            Impl::LogAndOrTr4ce(in_log, Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, true, __FILE__, "", "CInterface",
                                in_function, __LINE__, "unused");
        }
    }
    catch (...)
    {
        // Reporting the failure uses the same log and may fail again; then only the internal trace
        // is told.
        try
        {
            ErrorException::LogCurrentException(in_log, __FILE__, "", "CInterface", in_function, __LINE__);
        }
        catch (...)
        {
            TR4CE(1, "Exception thrown during ENTRANCE_LOG_SWALLOW_EXCEPTIONS.");
        }
    }
}

} // namespace ODBC
} // namespace Tolva
