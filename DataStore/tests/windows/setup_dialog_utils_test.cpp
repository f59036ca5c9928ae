// The dialogs' shared pieces that need no window: centring, the texts of
// the string table and the error texts.
#include "setup_test_support.h"

#include "DataStore/Setup/DSDialogUtils.h"
#include "DataStore/Setup/SetupResources.h"
#include "testing/windows/DriverDll.h"

using namespace SetupTest;
using Tolva::DriverSupport::DSDialogUtils;

TEST(DialogUtilsTest, ADialogIsCentredAndKeptOnTheDesktop)
{
    const RECT desktop = {0, 0, 1000, 800};
    const struct
    {
        RECT m_reference;
        LONG m_x, m_y;
    } cases[] = {
        {{0, 0, 1000, 800}, 400, 300},       // the desktop itself
        {{-300, -300, 100, 100}, 0, 0},      // sticks out left and at the top
        {{900, 700, 1000, 800}, 800, 600},   // sticks out right and at the bottom
        {{-500, 300, -100, 500}, 0, 300},    // a parent off the left edge
        {{300, 200, 700, 600}, 400, 300},    // a parent in the middle
    };
    for (const auto& c : cases)
    {
        const POINT origin = DSDialogUtils::ComputeCenteredOrigin(c.m_reference, 200, 200, desktop);
        EXPECT_EQ(c.m_x, origin.x) << c.m_reference.left << "," << c.m_reference.top;
        EXPECT_EQ(c.m_y, origin.y) << c.m_reference.left << "," << c.m_reference.top;
    }
    // Truncation towards zero of an odd sum.
    const POINT odd = DSDialogUtils::ComputeCenteredOrigin({-3, -3, 0, 0}, 0, 0, {-10, -10, 10, 10});
    EXPECT_EQ(-1, odd.x);
}

TEST(DialogUtilsTest, TextsComeFromTheStringTable)
{
    EXPECT_EQ("DSN Configuration Error", DSDialogUtils::LoadStringResource(IDS_CONFIGURATION_ERROR).GetAsUTF8());
    EXPECT_EQ("SUCCESS! \r\n\r\nSuccessfully connected to data source!",
              DSDialogUtils::LoadRequiredString(IDS_TEST_SUCCESS).GetAsUTF8());
    EXPECT_EQ("Data Source Name value cannot contain any of the following characters: []{}(),;?*=!@\\",
              DSDialogUtils::LoadStringResource(IDS_SETUP_INVALID_DSN_CHARACTERS).GetAsUTF8());
    EXPECT_EQ("Error loading the string.", DSDialogUtils::LoadStringResource(4242).GetAsUTF8());
    try
    {
        DSDialogUtils::LoadRequiredString(4242);
        ADD_FAILURE() << "a missing string loaded";
    }
    catch (Tolva::Support::ErrorException& error)
    {
        EXPECT_EQ("DSStringResourceError", error.GetMessageKeyOrText().GetAsUTF8());
        const std::string text = DSDialogUtils::GetErrorMessage(error).GetAsUTF8();
        EXPECT_NE(std::string::npos, text.find("4242")) << text;
    }
}

TEST(DialogUtilsTest, TheDriverLibraryCarriesTheDialogsIconAndTexts)
{
    // The DLL beside this program, read as data: its resources only.
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dll(path);
    dll = dll.substr(0, dll.find_last_of(L"\\/") + 1) + DOCODBC_DRIVER_DLL;
    HMODULE module = LoadLibraryExW(dll.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(nullptr, module) << GetLastError();
    for (const int dialog : {IDD_MAIN_DIALOG, IDD_ADVANCED_DIALOG, IDD_SSL_DIALOG, IDD_WRITEBACK_DIALOG,
                             IDD_LOGGING_DIALOG, IDD_TEST_RESULT_DIALOG})
    {
        EXPECT_NE(nullptr, FindResourceW(module, MAKEINTRESOURCEW(dialog), reinterpret_cast<LPCWSTR>(RT_DIALOG)))
            << dialog;
    }
    EXPECT_NE(nullptr,
              FindResourceW(module, MAKEINTRESOURCEW(IDI_SETUP_ICON), reinterpret_cast<LPCWSTR>(RT_GROUP_ICON)));
    wchar_t text[64] = {};
    EXPECT_GT(LoadStringW(module, IDS_CONFIGURATION_ERROR, text, 64), 0);
    EXPECT_EQ(std::wstring(L"DSN Configuration Error"), std::wstring(text));
    FreeLibrary(module);
}
