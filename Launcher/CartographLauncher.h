// The schema editor's launcher: finds its own directory, reads the Java home
// from app/Editor.config, prepares JAVA_HOME, LD_LIBRARY_PATH and the working
// directory, and runs the Java runtime on Cartograph.jar.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace Launcher {

// The variable of the runtime's environment that carries a connection string
// given as "--connString=..." (never the runtime's command line, which every
// user of the machine can read).
extern const char* const CONNECTION_STRING_VARIABLE;
// The argument that then tells the editor to read it from there.
extern const char* const CONNECTION_STRING_FROM_ENVIRONMENT;

// The launcher's directory without a trailing "/"; a null string when its
// own path cannot be read.
Support::tolva_wstring GetSelfPath();

// The launcher's run; the process exit status.
int mainInternal(int argc, char** argv);

} // namespace Launcher
} // namespace Tolva
