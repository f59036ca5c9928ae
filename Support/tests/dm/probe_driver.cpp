// A minimal ODBC driver for the detection tests: its environment handle runs
// the platform start-up (platform object, settings reader, driver-manager
// detection, driver-manager encoding) and writes what it found to the file
// named by DMPROBE_REPORT.
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <cstdio>
#include <cstdlib>
#include <sql.h>
#include <sqlext.h>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// The driver manager reaches the exported functions below, and only the environment handle touches
// the platform: allocating it runs StartUp(), which reports its findings or its failure, and
// freeing it runs ShutDown(). The other calls answer just enough for a connection to succeed
// without a data source. g_handleCount supplies the handle values; it only grows, so the first
// handle is 1 and differs from the null handle.
int g_handleCount = 0;

void Report(const std::string& in_text)
{
    // An unset variable or a file that cannot be opened drops the report silently, and the driver
    // call goes on unaffected.
    const char* path = getenv("DMPROBE_REPORT");
    if (nullptr == path)
    {
        return;
    }
    // Append mode keeps earlier reports if the environment is allocated more than once.
    FILE* file = fopen(path, "a");
    if (nullptr != file)
    {
        fputs(in_text.c_str(), file);
        fclose(file);
    }
}

bool StartUp()
{
    Platform::InitializePlatform(false, Platform::ODBC);
    TolvaSettingReader::InitializeInstance(tolva_wstring("tolva.ini"), tolva_wstring("TOLVAINI"),
                                           tolva_wstring("Driver"));
    SingletonWrapperT<DMCharacteristics>::SetInstance(new DMCharacteristics());
    // An exception must not cross the C interface into the manager. An illegal encoding in the
    // settings file, for example, ends in a handler below, goes into the report and becomes false.
    try
    {
        Platform::SetLogToStdErr(TolvaSettingReader::GetTraceToStdErr());
        const EncodingType encoding = TolvaSettingReader::GetDriverManagerEncoding();
        const DMCharacteristics* manager = SingletonWrapperT<DMCharacteristics>::GetInstance();
        Report("name=" + manager->GetDriverManagerName() + "\n" + "version=" + manager->GetDriverManagerVersion() +
               "\n" + "encoding=" + tolva_wstring::GetEncodingName(encoding) + "\n" +
               "odbcinst=" + TolvaSettingReader::GetODBCInstLib() + "\n" +
               "loglevel=" + TolvaSettingReader::GetLogLevel() + "\n");
        return true;
    }
    catch (const ErrorException& e)
    {
        Report("startup failed: " + e.GetMessageKeyOrText().GetAsUTF8() + "\n");
    }
    catch (const std::exception& e)
    {
        Report(std::string("startup failed: ") + e.what() + "\n");
    }
    return false;
}

void ShutDown()
{
    // Undoes the three steps of StartUp() in reverse order.
    SingletonWrapperT<DMCharacteristics>::SetInstance(nullptr);
    TolvaSettingReader::Finalize();
    Platform::UninitializePlatform();
}

} // namespace

extern "C" {

SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT in_type, SQLHANDLE, SQLHANDLE* out_handle)
{
    // The manager gets no handle from a failed call and so will not free one; a start-up that
    // stopped half-way has to be undone here.
    if ((SQL_HANDLE_ENV == in_type) && !StartUp())
    {
        ShutDown();
        return SQL_ERROR;
    }
    ++g_handleCount;
    *out_handle = reinterpret_cast<SQLHANDLE>(static_cast<intptr_t>(g_handleCount));
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT in_type, SQLHANDLE)
{
    if (SQL_HANDLE_ENV == in_type)
    {
        ShutDown();
    }
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER)
{
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLDriverConnect(SQLHDBC, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR* out_connection,
                                   SQLSMALLINT in_capacity, SQLSMALLINT* out_length, SQLUSMALLINT)
{
    // The completed connection string is empty; its terminator is written only if the buffer has
    // room for it.
    if ((nullptr != out_connection) && (0 < in_capacity))
    {
        out_connection[0] = '\0';
    }
    if (nullptr != out_length)
    {
        *out_length = 0;
    }
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLDisconnect(SQLHDBC)
{
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetInfo(SQLHDBC, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT* out_length)
{
    if (nullptr != out_length)
    {
        *out_length = 0;
    }
    return SQL_ERROR;
}

} // extern "C"
