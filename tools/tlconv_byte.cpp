// Converters from latin1 and cp1252.
#include "tools/tlconv_core.h"

namespace Tolva {

// Fills the two rows of converters that read single-byte text, indexed by target type; nullptr
// marks a pair without a direct converter, such as cp1252 to UTF-32.
const TLCONV_PROC tlconv_latin1_procs[TLCONV_TYPE_COUNT] = {
    Convert<LATIN1, UTF8>,    Convert<LATIN1, UTF16LE>, Convert<LATIN1, UTF16BE>, Convert<LATIN1, UTF32LE>,
    Convert<LATIN1, UTF32BE>, nullptr,                  Convert<LATIN1, CP1252>};

const TLCONV_PROC tlconv_cp1252_procs[TLCONV_TYPE_COUNT] = {
    Convert<CP1252, UTF8>, Convert<CP1252, UTF16LE>, Convert<CP1252, UTF16BE>, nullptr,
    nullptr,               Convert<CP1252, LATIN1>,  nullptr};

} // namespace Tolva
