// Reads whole sections of odbc.ini (or odbcinst.ini) through the ODBC
// installer library's SQLGetPrivateProfileString, which is loaded at run
// time: from the process itself when the driver manager already loaded it,
// else by name.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/ILogger.h"

namespace Tolva {
namespace ODBC {

using namespace Tolva::Support;

class ODBCIniReader
{
public:
    enum Source
    {
        ODBC_INI = 0,
        ODBCINST_INI = 1
    };

    // Adds every key of the section to io_settings, replacing entries of the
    // same name. A missing section adds nothing. in_logger may be null.
    static void GetKeyValuePairs(Source in_source, const tolva_wstring& in_section,
                                 DSI::DSIConnSettingRequestMap& io_settings, ILogger* in_logger);

    // The next read loads the library again.
    static void UnloadODBCInstLib();

private:
    ODBCIniReader() = delete;
};

} // namespace ODBC
} // namespace Tolva
