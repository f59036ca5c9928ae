// Where the settings come from on POSIX systems: the ini file that the
// environment variable names, else the one beside the driver, else in the
// home directory or /etc/.
#include "Support/PlatformAbstraction/DirectoryUtil.h"
#include "Support/PlatformAbstraction/IniFileConfigurationReader.h"
#include "Support/PlatformAbstraction/TolvaSettingReaderState.h"
#include "tools/tools.h"

#include <cstdlib>
#include <sys/stat.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Where the settings file is looked for: the variable's path, else beside
// the driver. With neither, the working directory is not searched (a file
// there could name libraries that the driver loads), only the home
// directory and /etc/.
void LocateFile(const SettingReaderState& in_state, tolva_wstring& out_directory, tolva_wstring& out_name)
{
    out_name = in_state.m_iniFileName;
    out_directory = tolva_wstring("");
    const std::string variable = in_state.m_configEnvVariable.GetAsPlatformString();
    const char* value = variable.empty() ? nullptr : getenv(variable.c_str());
    if (nullptr != value)
    {
        const std::string path(value);
        const size_t slash = path.rfind('/');
        if (std::string::npos == slash)
        {
            out_name = tolva_wstring(path);
        }
        else
        {
            // "/name" names the root directory, not the working directory.
            out_directory = tolva_wstring((0 == slash) ? std::string("/") : path.substr(0, slash));
            out_name = tolva_wstring(path.substr(slash + 1));
        }
        return;
    }
    const std::string directory = DirectoryUtil::GetDirectoryPath().GetAsPlatformString();
    struct stat status;
    if (!directory.empty() && (0 == stat((directory + in_state.m_iniFileName.GetAsPlatformString()).c_str(), &status)))
    {
        out_directory = tolva_wstring(directory.substr(0, directory.size() - 1));
        return;
    }
    out_directory = tolva_wstring("$HOME");
}

} // namespace

void Tolva::Support::ReadConfigurationSource(SettingReaderState& io_state)
{
    tolva_wstring directory;
    tolva_wstring name;
    LocateFile(io_state, directory, name);
    const tolva_wstring::CaseInsensitiveBehaviour behaviour =
        (KC_TOLVA_WSTRING_EQUATE_DOTTED_AND_DOTLESS_I == io_state.m_keyComparatorType)
            ? tolva_wstring::CIB_EQUATE_DOTTED_AND_DOTLESS_I
            : tolva_wstring::CIB_DEFAULT;
    SectionConfigMap configMap{tolva_wstring::CaseInsensitiveComparator(behaviour)};
    IniFileConfigurationReader reader(false);
    reader.LoadConfiguration(configMap, directory, name, &io_state.m_subkey, false);
    ApplyConfiguration(io_state, configMap, "INI file");
    io_state.m_configurationFileIsRead = true;
}
