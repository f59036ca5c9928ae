// Starts the schema editor on a data source and waits until it ends. The
// connection string may hold secrets: it goes to the editor's environment
// ("CARTOGRAPH_CONNECTION_STRING") and the editor is told to read it there
// ("--connStringFromEnvironment"), never onto a command line that every
// user of the machine can read; no shell parses anything.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <string>
#include <vector>

namespace Tolva {
namespace DocODBC {

class MDSchemaEditorLauncher
{
public:
    // The editor's folder: "..\Tools\Cartograph" from the driver's folder,
    // the ".." resolved.
    static std::wstring GetEditorDirectory(const std::wstring& in_driverDirectory);
    // The editor's executable in that folder.
    static std::wstring GetEditorPath(const std::wstring& in_editorDirectory);

    // One argument by the command-line rules of the C run time: quoted when
    // it holds blanks or quotes (or is empty), quotes and the backslashes
    // before them escaped.
    static std::wstring QuoteArgument(const std::wstring& in_argument);
    // The quoted executable and "--connStringFromEnvironment".
    static std::wstring BuildCommandLine(const std::wstring& in_editorPath);
    // A Unicode environment block: every variable of the given block (a
    // list of NUL-ended "name=value" texts ended by an empty one; null for
    // none) but an earlier connection-string variable, and that variable
    // with the connection string; sorted by name without regard to case,
    // as the system expects.
    static std::vector<wchar_t> BuildEnvironmentBlock(const wchar_t* in_environment,
                                                      const std::wstring& in_connectionString);

    // Starts the editor beside the driver (its folder as the working
    // directory, the process's own left alone) and waits for it to end;
    // "MDUnableToLaunchEditor" with the system's reason when it cannot start.
    static void Launch(const Support::tolva_wstring& in_connectionString);
    static void Launch(const std::wstring& in_driverDirectory, const Support::tolva_wstring& in_connectionString);

private:
    MDSchemaEditorLauncher() = delete;
};

} // namespace DocODBC
} // namespace Tolva
