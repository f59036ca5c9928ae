// The errors of the schema-map layer: general errors (HY000) of its own
// component, whose texts are in the message file "SchemaMapMessages".
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"

#include <vector>

namespace Tolva {
namespace SchemaMap {

class SMErrors
{
public:
    static constexpr tolva_int32 COMPONENT_ID = 5067603;

    [[noreturn]] static void ThrowKey(const char* in_key);
    [[noreturn]] static void ThrowWithParams(const char* in_key, const std::vector<Support::tolva_wstring>& in_params);
};

} // namespace SchemaMap
} // namespace Tolva
