// What the connection task classes share: the narrow input and output
// patterns applied to connection strings.
#pragma once

#include "ODBC/CInterface/CInterfaceUtilities.h"
#include "ODBC/Connection/Connection.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

class ConnectionTaskSupport
{
public:
    // A narrow connection-string output around a wide connect call: the
    // completed string is converted back, the length is the larger of the
    // two, and a cut one is reported with 01004.
    template <typename WideCall>
    static SQLRETURN WithNarrowOutput(Connection& in_connection, SQLCHAR* out_connectionString,
                                      SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength2,
                                      bool in_convertOnNeedData, WideCall in_call)
    {
        CInterfaceUtilities::NarrowOutput output(out_connectionString, in_bufferLength, false,
                                                 CInterfaceUtilities::FAIL_ABOVE_SMALLINT);
        SQLRETURN result = in_call(output.GetScratch(), static_cast<SQLSMALLINT>(output.GetScratchLength()));
        const bool converts = SQL_SUCCEEDED(result) || (in_convertOnNeedData && (SQL_NEED_DATA == result));
        if (!converts || (nullptr == out_connectionString))
        {
            return result;
        }
        return output.FinishAndReport(result, out_stringLength2, in_connection.GetAppCharEncoding(),
                                      in_connection.GetDiagManager());
    }
};

} // namespace ODBC
} // namespace Tolva
