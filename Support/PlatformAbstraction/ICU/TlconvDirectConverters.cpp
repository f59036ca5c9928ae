// The C utility library's direct converters in the form the wide string converter takes them.
#include "Support/PlatformAbstraction/ICU/TlconvDirectConverters.h"

#include "tools/tlconv.h"

#include <type_traits>

namespace Tolva {
namespace Support {
namespace {

static_assert(std::is_same<WideStringConverter::DirectConvertProc, TLCONV_PROC>::value,
              "the wide string converter calls tlconv converters directly");

WideStringConverter::DirectConvertProc GetProc(int in_source, int in_target)
{
    return tlconv_proc(static_cast<TLCONV_TYPE>(in_source), static_cast<TLCONV_TYPE>(in_target));
}

int GetSize(int in_source, int in_target, unsigned long in_bytes)
{
    return tlconv_size(static_cast<TLCONV_TYPE>(in_source), static_cast<TLCONV_TYPE>(in_target), in_bytes);
}

} // namespace

WideStringConverter::DirectConverters GetTlconvDirectConverters()
{
    return WideStringConverter::DirectConverters{GetProc, GetSize};
}

} // namespace Support
} // namespace Tolva
