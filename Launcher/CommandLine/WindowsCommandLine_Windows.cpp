// A Windows command line made from separate arguments.
#include "Launcher/CommandLine/WindowsCommandLine.h"

namespace Tolva {
namespace Launcher {

std::wstring QuoteWindowsArgument(const std::wstring& in_argument)
{
    if (!in_argument.empty() && (std::wstring::npos == in_argument.find_first_of(L" \t\n\v\"")))
    {
        return in_argument;
    }
    // Inside quotation marks, backslashes are literal except before a
    // quotation mark: there 2n backslashes stand for n, and 2n + 1 for n and
    // a literal quotation mark. So the backslashes before a quotation mark
    // of the text, and those before the closing one, are doubled.
    std::wstring quoted(1, L'"');
    size_t backslashes = 0;
    for (const wchar_t character : in_argument)
    {
        if (L'\\' == character)
        {
            ++backslashes;
            continue;
        }
        if (L'"' == character)
        {
            quoted.append(2 * backslashes + 1, L'\\');
        }
        else
        {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted.push_back(character);
    }
    quoted.append(2 * backslashes, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

std::wstring MakeWindowsCommandLine(const std::vector<std::wstring>& in_arguments)
{
    std::wstring line;
    for (const std::wstring& argument : in_arguments)
    {
        if (!line.empty())
        {
            line.push_back(L' ');
        }
        line += QuoteWindowsArgument(argument);
    }
    return line;
}

} // namespace Launcher
} // namespace Tolva
