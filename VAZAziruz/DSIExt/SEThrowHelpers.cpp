// Message keys and source-position parameters of the engine's exceptions for broken internal expectations.
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include "Support/PlatformAbstraction/NumberConverter.h"

using namespace Tolva;
using namespace Tolva::Support;

namespace Tolva {
namespace VAZAziruz {

// The header's extern declarations give these constants external linkage; without that include,
// const would keep them private to this unit.
const tolva_wstring TL_EK_INVALID_ARG(L"InvalidArgument");
const tolva_wstring TL_EK_INVALID_OPR(L"InvalidOperation");
const tolva_wstring SE_EK_INVALID_PT(L"InvalidParseTree");
const tolva_wstring SE_EK_LOGIC_ERROR(L"LogicError");

// The macros pass __LINE__, which expands where they are used, so the text names the throwing
// line.
std::vector<tolva_wstring> SESourcePosition(const char* in_unit, int in_line)
{
    return {tolva_wstring(in_unit), NumberConverter::ConvertInt32ToWString(in_line)};
}

// The operation comes first in the result, although SETHROW_INVALID_OPR takes the unit first.
std::vector<tolva_wstring> SEOperationPosition(const char* in_operation, const char* in_unit, int in_line)
{
    return {tolva_wstring(in_operation), tolva_wstring(in_unit), NumberConverter::ConvertInt32ToWString(in_line)};
}

} // namespace VAZAziruz
} // namespace Tolva
