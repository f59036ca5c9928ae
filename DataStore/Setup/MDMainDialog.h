// The main setup dialog of a data source, also the connection prompt
// (Windows).
#pragma once

#include <windows.h>

namespace Tolva {
namespace DocODBC {

class MDDSNConfiguration;

class MDMainDialog
{
public:
    // Modal over in_parent (may be null); true when the dialog ended with
    // OK. Edits the configuration in memory only; the caller saves it.
    static bool Show(HWND in_parent, MDDSNConfiguration* io_configuration);
};

} // namespace DocODBC
} // namespace Tolva
