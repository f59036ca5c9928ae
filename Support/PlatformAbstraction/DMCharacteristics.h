// Which ODBC driver manager loaded the driver, found by the symbols only
// that manager exports: its name, version, installer libraries and the
// encoding of its SQLWCHAR.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/TolvaTypes.h"

#include <string>
#include <vector>

namespace Tolva {
namespace Support {

extern const char* const DRIVERMANAGER_UNKNOWN;
extern const char* const DRIVERMANAGER_NONE;
extern const char* const IODBC_NAME;
extern const char* const UNIXODBC_NAME;
extern const char* const TOLVADM_NAME;
extern const char* const DDDM_NAME;
extern const char* const UNIXODBC_VERSION_OLD;
extern const char* const UNIXODBC_VERSION_NEW;
extern const char* const VERSION_UNKNOWN;
extern const std::vector<std::string> IODBC_ODBCINSTLIB_VECTOR;
extern const std::vector<std::string> UNIXODBC_ODBCINSTLIB_VECTOR;
extern const std::vector<std::string> TOLVADM_ODBCINSTLIB_VECTOR;
extern const std::vector<std::string> DDDM_ODBCINSTLIB_VECTOR;
const EncodingType IODBC_DEFAULT_ENCODING = ENC_UTF32_LE;
const EncodingType UNIXODBC_DEFAULT_ENCODING = ENC_UTF16_LE;
const EncodingType TOLVADM_DEFAULT_ENCODING = ENC_UTF8;
const EncodingType DDDM_DEFAULT_ENCODING = ENC_UTF8;

enum DiagMessageWorkaroundType
{
    NEED_WORKAROUND = 0,
    DONT_NEED_WORKAROUND = 1,
    UNKNOWN = 2
};

// What one probe found.
struct DMInfo
{
    std::string name;
    std::string version;
};

class DMCharacteristics
{
public:
    // Detects; never fails, a manager not found gets the defaults.
    DMCharacteristics();

    const std::string& GetDriverManagerName() const { return m_dmName; }
    const std::string& GetDriverManagerVersion() const { return m_dmVersion; }
    const std::vector<std::string>& GetODBCInstLib() const { return m_dmODBCInstLib; }
    EncodingType GetDriverManagerEncoding() const { return m_dmEncodingType; }

    // Called by the driver's exported SQLDriverLoad (only unixODBC calls it).
    static void SetSQLDriverLoadCalled();
    static bool IsSQLDriverLoadCalled();

    // True when a function of the manager other than the diagnostic getters
    // is on the stack.
    static bool NeedsDiagMessageTruncWorkaround();

    static bool MatchDMLib(const std::string& in_fileName);
    // Probes the handle's symbols and closes it.
    static AutoPtr<DMInfo> CheckHandle(void* in_handle);
    static AutoPtr<DMInfo> CheckLibrary(const char* in_libName, int in_flag);
    static AutoPtr<DMInfo> DetectDriverManager();
    static DiagMessageWorkaroundType DoNeedsDiagMessageTruncWorkaround(const std::string& in_call);

private:
    void Apply(const DMInfo* in_info);

    std::string m_dmName;
    std::string m_dmVersion;
    std::vector<std::string> m_dmODBCInstLib;
    EncodingType m_dmEncodingType;
};

} // namespace Support
} // namespace Tolva
