// SQLDriverConnect and SQLDriverConnectW (and, with browsing, SQLBrowseConnect
// and SQLBrowseConnectW) as a task on the connection.
#pragma once

#include "ODBC/CInterface/CInterfaceUtilities.h"
#include "ODBC/CInterface/ConnectionTaskSupport.h"
#include "ODBC/CInterface/ODBCTask.h"
#include "ODBC/Driver/AsyncConfig.h"

#include <type_traits>

namespace Tolva {
namespace ODBC {

// B: SQLBrowseConnect, which has no window and no completion.
template <bool W, bool B>
class ConnectStringTask : public ConnectionTask<ConnectStringTask<W, B>>
{
public:
    typedef Connection HandleType;
    typedef typename std::conditional<W, SQLWCHAR, SQLCHAR>::type Char;

    // The window handle and the driver completion are read only when B is false; CallWide leaves
    // them out for browsing.
    struct TaskParameters
    {
        SQLHWND m_windowHandle;
        Char* m_inConnectionString;
        SQLSMALLINT m_stringLength1;
        Char* m_outConnectionString;
        SQLSMALLINT m_bufferLength;
        SQLSMALLINT* m_stringLength2Ptr;
        SQLUSMALLINT m_driverCompletion;
    };

    static const tolva_uint16 FUNCTION_ID = B ? SQL_API_SQLBROWSECONNECT : SQL_API_SQLDRIVERCONNECT;
    static constexpr const char* CLASS_NAME = B ? "SQLBrowseConnectTask" : "SQLDriverConnectTask";
    // The call returns a text and its length, so a poll that finds the task finished has to fetch
    // them through GetResults.
    static const bool HAS_RESULTS = true;
    static bool IsAsyncAllowed()
    {
        return AsyncConfig::IsAsyncAllowed(B ? AsyncConfig::SQL_BROWSE_CONNECT_SLOT
                                             : AsyncConfig::SQL_DRIVER_CONNECT_SLOT);
    }

    // In the wide form the task detaches itself from the application's buffers: the input is
    // copied and both outputs are redirected into members, which GetResults copies out later. The
    // narrow form keeps the caller's pointers as they are.
    ConnectStringTask(Connection& in_connection, const TaskParameters& in_parameters)
        : ConnectionTask<ConnectStringTask<W, B>>(in_connection), m_parameters(in_parameters), m_firstBufferLength(0),
          m_outLength(0)
    {
        if constexpr (W)
        {
            if (nullptr != m_parameters.m_inConnectionString)
            {
                // The caller's pointer is the source of the copy, so it is replaced only
                // afterwards. From here on the length is the one returned for the copy, not the
                // caller's value.
                m_parameters.m_stringLength1 = static_cast<SQLSMALLINT>(CInterfaceUtilities::CopySQLWCHARBufferFromDriverManager(
                    m_parameters.m_inConnectionString, m_parameters.m_stringLength1, m_inCopy));
                m_parameters.m_inConnectionString = reinterpret_cast<Char*>(m_inCopy.Get());
            }
            // GetResults needs the first call's length, since the poll may bring a buffer of
            // another size.
            m_firstBufferLength = m_parameters.m_bufferLength;
            if ((nullptr != m_parameters.m_outConnectionString) && (0 < m_parameters.m_bufferLength))
            {
                // The length counts code units and the copy is held in bytes: 256 units of two
                // bytes need 512. The cast comes first, so the product is formed in the wider
                // type.
                m_outCopy.Resize(static_cast<tolva_size_t>(m_parameters.m_bufferLength) *
                                     CInterfaceUtilities::GetDriverManagerCodeUnit(),
                                 false);
                m_parameters.m_outConnectionString = reinterpret_cast<Char*>(m_outCopy.Get());
            }
            else
            {
                // Without a usable buffer no text is requested, and m_outCopy stays null, which
                // makes GetResults skip the text. The length itself is still passed on unchanged.
                m_parameters.m_outConnectionString = nullptr;
            }
            // Set even if the caller gave no pointer, as GetResults also needs the length to bound
            // its copy. The pointer refers to this very object, so a copy of the task would still
            // write into the original.
            m_parameters.m_stringLength2Ptr = &m_outLength;
        }
    }

    static SQLRETURN DoSynchronously(Connection& in_connection, const TaskParameters& in_parameters)
    {
        if constexpr (W)
        {
            return CallWide(in_connection, in_parameters, in_parameters.m_inConnectionString,
                            in_parameters.m_stringLength1, in_parameters.m_outConnectionString,
                            in_parameters.m_bufferLength);
        }
        else
        {
            // Only SQLDriverConnect with a connection string is refused here, before any
            // conversion; browsing and a null string go on to the calls below.
            if (!B && (nullptr != in_parameters.m_inConnectionString) && (0 > in_parameters.m_bufferLength))
            {
                // Clearing first keeps records of an earlier call from standing beside this error.
                in_connection.GetDiagManager().Clear();
                in_connection.GetDiagManager().PostError(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR,
                                                         tolva_wstring("InvalidStrOrBuffLen"), -1, -1);
                return SQL_ERROR;
            }
            // The lambda below borrows this converted text by reference, so it has to live until
            // WithNarrowOutput returns.
            const CInterfaceUtilities::NarrowInput input(in_parameters.m_inConnectionString,
                                                         in_parameters.m_stringLength1, false, true);
            // The wide call writes into a scratch buffer instead of the caller's narrow one. The
            // caller's length pointer goes to the helper and, through in_parameters, to the wide
            // call as well.
            return ConnectionTaskSupport::WithNarrowOutput(
                in_connection, in_parameters.m_outConnectionString, in_parameters.m_bufferLength,
                in_parameters.m_stringLength2Ptr, B, [&](SQLWCHAR* in_scratch, SQLSMALLINT in_scratchLength) {
                    return CallWide(in_connection, in_parameters, input.GetText(),
                                    static_cast<SQLSMALLINT>(input.GetLength()), in_scratch, in_scratchLength);
                });
        }
    }

    // In the wide form m_parameters already points at the task's own copies, so the synchronous
    // path can be reused without touching the application's memory.
    SQLRETURN RunStep() { return DoSynchronously(this->m_handle, m_parameters); }

    // The collecting poll: the stored code, and in the wide form the
    // outputs copied into the poll's own buffers.
    SQLRETURN GetResults(TaskParameters& io_parameters)
    {
        SQLRETURN result = this->GetODBCResult();
        if constexpr (W)
        {
            // SQL_NEED_DATA passes because SQLBrowseConnect returns its text along with that code.
            // After other failures the poll's outputs are left unwritten.
            if (!SQL_SUCCEEDED(result) && (SQL_NEED_DATA != result))
            {
                return result;
            }
            if (nullptr != io_parameters.m_stringLength2Ptr)
            {
                *io_parameters.m_stringLength2Ptr = m_outLength;
            }
            if (!m_outCopy.IsNull())
            {
                bool truncated = false;
                // The reported length may exceed what the first buffer could hold, so it is capped
                // with one unit left for the terminator: length 300 with a first buffer of 256
                // copies 255 units, length 100 copies 100.
                CInterfaceUtilities::CopySQLWCHARBufferToDriverManager(
                    m_outCopy, std::min<SQLINTEGER>(m_outLength, m_firstBufferLength - 1),
                    io_parameters.m_outConnectionString, io_parameters.m_bufferLength, false, truncated, true);
                // The warning is for a poll whose buffer is smaller than the first: 100 after 256
                // can warn, 256 after 256 adds nothing here.
                if (truncated && (io_parameters.m_bufferLength < m_firstBufferLength))
                {
                    this->m_handle.GetDiagManager().PostWarning(DIAG_STR_RIGHT_TRUNC_WARNING, ODBC_ERROR,
                                                                tolva_wstring("StrRightTruncWarn"), -1, -1);
                    // SQL_NEED_DATA is kept despite the warning, or the application would take the
                    // browsing as finished.
                    if (SQL_SUCCESS == result)
                    {
                        result = SQL_SUCCESS_WITH_INFO;
                    }
                }
            }
        }
        return result;
    }

private:
    // Text and buffer come as separate arguments because the narrow form substitutes converted
    // ones; what needs no conversion is read from in_parameters.
    static SQLRETURN CallWide(Connection& in_connection, const TaskParameters& in_parameters, SQLWCHAR* in_text,
                              SQLSMALLINT in_length, SQLWCHAR* out_text, SQLSMALLINT in_bufferLength)
    {
        if constexpr (B)
        {
            return in_connection.SQLBrowseConnectW(in_text, in_length, out_text, in_bufferLength,
                                                   in_parameters.m_stringLength2Ptr);
        }
        else
        {
            return in_connection.SQLDriverConnectW(in_parameters.m_windowHandle, in_text, in_length, out_text,
                                                   in_bufferLength, in_parameters.m_stringLength2Ptr,
                                                   in_parameters.m_driverCompletion);
        }
    }

    TaskParameters m_parameters;
    AutoArrayPtr<unsigned char> m_inCopy;
    AutoArrayPtr<unsigned char> m_outCopy;
    // Set in the wide form only; it stays 0 in the narrow one, where GetResults does not use it.
    SQLSMALLINT m_firstBufferLength;
    SQLSMALLINT m_outLength;
};

template <bool W>
using SQLDriverConnectTask = ConnectStringTask<W, false>;

template <bool W>
using SQLBrowseConnectTask = ConnectStringTask<W, true>;

} // namespace ODBC
} // namespace Tolva
