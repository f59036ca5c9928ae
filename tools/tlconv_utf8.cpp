// Converters from UTF-8.
#include "tools/tlconv_core.h"

namespace Tolva {

// Fills the row of converters that read UTF-8, indexed by target type; UTF-8 itself is nullptr.
const TLCONV_PROC tlconv_utf8_procs[TLCONV_TYPE_COUNT] = {
    nullptr,                   Convert<UTF8, UTF16LE>, Convert<UTF8, UTF16BE>, Convert<UTF8, UTF32LE>,
    Convert<UTF8, UTF32BE>,    Convert<UTF8, LATIN1>,  Convert<UTF8, CP1252>};

} // namespace Tolva
