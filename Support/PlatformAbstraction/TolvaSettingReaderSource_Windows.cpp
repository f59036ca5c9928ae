// Where the settings come from on Windows: the ini file (a relative name is
// taken beside the module holding this code), else the registry key
// "SOFTWARE\<branding>\<subkey>", the current user's before the machine's.
#include "Support/PlatformAbstraction/DirectoryUtil.h"
#include "Support/PlatformAbstraction/FileSystemUtils.h"
#include "Support/PlatformAbstraction/IniFileConfigurationReader.h"
#include "Support/PlatformAbstraction/RegistryConfigurationReader_Windows.h"
#include "Support/PlatformAbstraction/TolvaSettingReaderState.h"
#include "tools/tools.h"

using namespace Tolva;
using namespace Tolva::Support;

void Tolva::Support::ReadConfigurationSource(SettingReaderState& io_state)
{
    const tolva_wstring::CaseInsensitiveBehaviour behaviour =
        (KC_TOLVA_WSTRING_EQUATE_DOTTED_AND_DOTLESS_I == io_state.m_keyComparatorType)
            ? tolva_wstring::CIB_EQUATE_DOTTED_AND_DOTLESS_I
            : tolva_wstring::CIB_DEFAULT;
    SectionConfigMap configMap{tolva_wstring::CaseInsensitiveComparator(behaviour)};

    // The folder without its final separator (the ini reader adds one) and
    // the file's name: a relative name lies in the module's folder.
    tolva_wstring directory;
    tolva_wstring name;
    if (DirectoryUtil::IsPathRelative(io_state.m_iniFileName))
    {
        directory = DirectoryUtil::GetDirectoryPath();
        name = io_state.m_iniFileName;
    }
    else
    {
        FileSystemUtils::SplitPath(io_state.m_iniFileName, directory, name);
    }
    if (!directory.IsEmpty())
    {
        directory = directory.Substr(0, directory.GetLength() - 1);
    }
    const char* source = "INI file";
    IniFileConfigurationReader iniReader(false);
    if (directory.IsEmpty())
    {
        TR4CE(1, "No folder for the settings file \"%s\"", io_state.m_iniFileName.GetAsUTF8().c_str());
    }
    if (directory.IsEmpty() || !iniReader.LoadConfiguration(configMap, directory, name, &io_state.m_subkey, false))
    {
        RegistryConfigurationReader registryReader(false);
        registryReader.LoadConfiguration(configMap, tolva_wstring(""),
                                         tolva_wstring("SOFTWARE\\") + io_state.m_configEnvVariable,
                                         &io_state.m_subkey, false);
        source = "registry";
    }
    ApplyConfiguration(io_state, configMap, source);
    io_state.m_configurationFileIsRead = true;
}
