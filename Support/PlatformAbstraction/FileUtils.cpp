// The stdio mode string of a FileOpenMode.
#include "Support/PlatformAbstraction/FileUtils.h"

#include "Support/Exceptions/ProductException.h"

#include <cstring>

using namespace Tolva;
using namespace Tolva::Support;

// Turns an open mode into its stdio string by using the mode's number as a table index, after a
// range check that keeps the index inside the table.
void FileUtils::GetModeString(FileOpenMode in_openmode, tolva_char* io_modeString)
{
    // Indexed by mode - 1.
    static const char* const MODE_STRINGS[] = {"rb", "wb", "ab", "r+b", "w+b", "a+b", "w+b"};
    if ((in_openmode < OPENMODE_READONLY) || (in_openmode > OPENMODE_SWAP))
    {
        TOLVA_THROW(ProductException(tolva_wstring("UnrecognizedOpenMode")));
    }
    // The longest entries, such as "r+b", take four characters with their terminator.
    strcpy(io_modeString, MODE_STRINGS[in_openmode - 1]);
}
