// Tests of exceptions: DSIExceptions.
#include "test_data_store.h"

#include "DSI/Exceptions/BadColumnException.h"
#include "DSI/Exceptions/BadDefaultParamException.h"
#include "DSI/Exceptions/BadStateException.h"
#include "DSI/Exceptions/DSIExceptionUtilities.h"
#include "DSI/Exceptions/InvalidCatalogException.h"
#include "DSI/Exceptions/InvalidSchemaException.h"
#include "DSI/Exceptions/NoDataInputParamException.h"
#include "DSI/Exceptions/OperationCanceledException.h"
#include "DSI/Exceptions/ReadFromOutputParamException.h"
#include "DSI/Exceptions/WriteToDefaultParamException.h"
#include "DSI/Exceptions/WriteToInputParamException.h"

#include <gtest/gtest.h>

using namespace DSITest;

namespace {

// One exception type, with the state and component it must report. The exception is held as a
// function that throws it, so that one loop can treat unrelated constructors alike.
struct FamilyCase
{
    // Called twice per case, so it has to construct and throw a new exception each time.
    std::function<void()> m_throw;
    const char* m_sqlState;
    tolva_int32 m_component;
    // True if the thrown type derives from CallbackException, which decides the handler that
    // catches it.
    bool m_isCallback;
};

// Runs every case twice: once to see which handler takes the exception, once to read its contents.
TEST(DSIExceptions, EachFixesItsStateAndComponent)
{
    // Constructors without a component argument must report DSI_ERROR; the others must report the
    // component passed in. Several rows use ODBC_ERROR or SUPPORT_ERROR, so a fixed component
    // would show up.
    const std::vector<FamilyCase> cases = {
        {[]() { throw DSIException(tolva_wstring("K")); }, "HY000", DSI_ERROR, false},
        {[]() { throw DSIException(DIAG_OPER_CANCELED, tolva_wstring("K")); }, "HY008", DSI_ERROR, false},
        {[]() { throw BadColumnException(tolva_wstring("K")); }, "HY000", DSI_ERROR, false},
        {[]() { throw BadDefaultParamException(tolva_wstring("K"), 2, 3); }, "HY000", DSI_ERROR, false},
        {[]() { throw InvalidCatalogException(ODBC_ERROR, tolva_wstring("K")); }, "3D000", ODBC_ERROR, false},
        {[]() { throw InvalidSchemaException(DSI_ERROR, tolva_wstring("K")); }, "3F000", DSI_ERROR, false},
        {[]() { throw OperationCanceledException(SUPPORT_ERROR, tolva_wstring("K")); }, "HY008", SUPPORT_ERROR, false},
        {[]() { throw CallbackException(ODBC_ERROR, tolva_wstring("K")); }, "HY000", ODBC_ERROR, true},
        {[]() { throw BadStateException(ODBC_ERROR, tolva_wstring("K")); }, "HY000", ODBC_ERROR, true},
        {[]() { throw NoDataInputParamException(ODBC_ERROR, tolva_wstring("K")); }, "HY000", ODBC_ERROR, true},
        {[]() { throw ReadFromOutputParamException(ODBC_ERROR, tolva_wstring("K"), 1, 2); }, "HY000", ODBC_ERROR, true},
        {[]() { throw WriteToDefaultParamException(ODBC_ERROR, tolva_wstring("K"), 1, 2); }, "HY000", ODBC_ERROR, true},
        {[]() { throw WriteToInputParamException(ODBC_ERROR, tolva_wstring("K"), 1, 2); }, "HY000", ODBC_ERROR, true},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        bool caughtAsCallback = false;
        // The more derived handler has to stand first, because a handler for the base type placed
        // before it would take callback exceptions too. The second handler is empty since the flag
        // is already false.
        try
        {
            cases[i].m_throw();
        }
        catch (const CallbackException&)
        {
            caughtAsCallback = true;
        }
        catch (const ErrorException&)
        {
        }
        EXPECT_EQ(cases[i].m_isCallback, caughtAsCallback) << i;
        // ErrorOf hands back a plain ErrorException, in which the derived type can no longer be
        // seen. That is why the callback check needs its own try block.
        const ErrorException error = ErrorOf(cases[i].m_throw);
        EXPECT_EQ(cases[i].m_sqlState, SqlStateOf(error)) << i;
        EXPECT_EQ(cases[i].m_component, error.GetComponentId()) << i;
        EXPECT_EQ("K", error.GetMessageKeyOrText().GetAsUTF8()) << i;
    }
}

// Also covers the constructor that takes finished text in place of a message key.
TEST(DSIExceptions, ParameterExceptionsCarryTheSetAndTheParameter)
{
    // The set number 4 is reported as the row and the parameter number 7 as the column.
    const ErrorException error = ErrorOf([]() { throw WriteToInputParamException(ODBC_ERROR, tolva_wstring("K"), 4, 7); });
    EXPECT_EQ(4, error.GetRowNumber());
    EXPECT_EQ(7, error.GetColumnNumber());
    // This overload takes a native error code and a complete message. The text comes back through
    // the same getter as a key would, so HasPreformattedMessage is what tells the two apart.
    const ErrorException preformatted =
        ErrorOf([]() { throw InvalidSchemaException(true, 1234, tolva_wstring("no such schema")); });
    EXPECT_EQ("3F000", SqlStateOf(preformatted));
    EXPECT_TRUE(preformatted.HasPreformattedMessage());
    EXPECT_EQ("no such schema", preformatted.GetMessageKeyOrText().GetAsUTF8());
    EXPECT_EQ(1234, preformatted.GetLocalizableDiagnostic().GetNativeErrorCode());
}

// Both helpers only throw. The second adds the name of the setting, so the message can say what is
// missing.
TEST(DSIExceptions, TheTwoCommonThrows)
{
    const ErrorException unsupported = ErrorOf([]() { DSIExceptionUtilities::DSIThrowFunctionNotSupportedException(); });
    EXPECT_EQ("HYC00", SqlStateOf(unsupported));
    EXPECT_EQ("FuncNotSupported", unsupported.GetMessageKeyOrText().GetAsUTF8());
    const ErrorException missing =
        ErrorOf([]() { DSIExceptionUtilities::DSIThrowRequiredSettingNotFoundException(tolva_wstring("Server")); });
    // The same state that GetRequiredSetting reports for a missing setting.
    EXPECT_EQ("28000", SqlStateOf(missing));
    EXPECT_EQ(DSI_ERROR, missing.GetComponentId());
    EXPECT_EQ("Server", (*missing.GetMessageParams())[0].GetAsUTF8());
}

} // namespace
