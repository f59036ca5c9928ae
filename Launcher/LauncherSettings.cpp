// What the launcher reads and passes on, the same on every platform.
#include "Launcher/LauncherSettings.h"

#include "Launcher/CartographLauncher.h"
#include "Support/PlatformAbstraction/TextFile.h"

#include <cstdio>

namespace Tolva {
namespace Launcher {

using Support::tolva_wstring;

const char* const CONNECTION_STRING_VARIABLE = "CARTOGRAPH_CONNECTION_STRING";
const char* const CONNECTION_STRING_FROM_ENVIRONMENT = "--connStringFromEnvironment";

namespace {

const char CONNECTION_STRING_OPTION[] = "--connString=";

} // namespace

void Complain(const char* in_message)
{
    fprintf(stderr, "%s\n", in_message);
    fflush(stderr);
}

bool ReadJavaHome(const std::string& in_configPath, bool& out_opened, std::string& out_javaHome)
{
    out_opened = false;
    try
    {
        Support::TextFile file(tolva_wstring::CreateFromUTF8(in_configPath), Support::OPENMODE_READONLY, nullptr,
                               true, false);
        out_opened = file.IsOpen();
        std::string line;
        while (out_opened && file.ReadLine(line))
        {
            if (std::string::npos != line.find("javaHome="))
            {
                out_javaHome = line.substr(line.find('=') + 1);
                return true;
            }
        }
    }
    catch (...)
    {
        out_opened = false;
    }
    return false;
}

RuntimeArgument ChooseRuntimeArgument(const std::vector<std::string>& in_arguments)
{
    RuntimeArgument chosen;
    if (1 != in_arguments.size())
    {
        return chosen;
    }
    const std::string& argument = in_arguments[0];
    chosen.m_present = true;
    if (0 == argument.compare(0, sizeof(CONNECTION_STRING_OPTION) - 1, CONNECTION_STRING_OPTION))
    {
        // The connection string may hold a password: it goes to the
        // runtime's environment alone, which only its user can read, never
        // to its command line, which every user of the machine can.
        chosen.m_hasConnectionString = true;
        chosen.m_connectionString = argument.substr(sizeof(CONNECTION_STRING_OPTION) - 1);
        chosen.m_argument = CONNECTION_STRING_FROM_ENVIRONMENT;
    }
    else
    {
        chosen.m_argument = argument;
    }
    return chosen;
}

} // namespace Launcher
} // namespace Tolva
