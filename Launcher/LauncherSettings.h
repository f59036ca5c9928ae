// What the launcher reads and passes on, the same on every platform: the Java
// home from Editor.config, and the runtime's share of the launcher's argument.
#pragma once

#include <string>
#include <vector>

namespace Tolva {
namespace Launcher {

// The first line holding "javaHome=" gives the text after its first "=";
// false when no line does. out_opened is false when the file (a UTF-8 path)
// does not open.
bool ReadJavaHome(const std::string& in_configPath, bool& out_opened, std::string& out_javaHome);

// The runtime's share of the launcher's arguments (UTF-8, without the
// launcher's own name): only a single argument is passed on, and one that
// gives a connection string goes to the runtime's environment instead.
struct RuntimeArgument
{
    bool m_present = false;           // m_argument is the runtime's last argument
    std::string m_argument;
    bool m_hasConnectionString = false; // m_connectionString goes to CONNECTION_STRING_VARIABLE
    std::string m_connectionString;
};
RuntimeArgument ChooseRuntimeArgument(const std::vector<std::string>& in_arguments);

// One line to standard error, flushed.
void Complain(const char* in_message);

} // namespace Launcher
} // namespace Tolva
