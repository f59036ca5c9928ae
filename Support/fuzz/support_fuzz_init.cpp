// What every fuzz target of the support layer needs before its first input:
// the text of an error names its values in the application's encoding.
#include "Support/PlatformAbstraction/tolva_wstring.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Tolva::Support::tolva_wstring::InitializeAppCharEncoding();
    return 0;
}
