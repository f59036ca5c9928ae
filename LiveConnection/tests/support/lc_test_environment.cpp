// The process the schema-editor tests run in, as the editor's is: the ODBC
// installer library already loaded (the editor's installer bridge loads
// it), and driver settings that find the message files of this build.
#include "testing/support/TestPaths.h"
#include "tools/tests/helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>

namespace {

class LCTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const std::string settings = m_directory.File("tolva.ini");
        ToolsTest::WriteWholeFile(settings, "[Driver]\nERRORMESSAGESPATH=" + DocodbcTest::BinaryDir() + "/lib\n");
        // The SDK's settings file and the data store's own.
        setenv("TOLVAINI", settings.c_str(), 1);
        setenv("TOLVA_DOC_ODBC_INI", settings.c_str(), 1);
        EXPECT_NE(nullptr, dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_GLOBAL)) << dlerror();
    }

private:
    ToolsTest::TempDir m_directory;
};

const ::testing::Environment* const s_environment = ::testing::AddGlobalTestEnvironment(new LCTestEnvironment());

} // namespace
