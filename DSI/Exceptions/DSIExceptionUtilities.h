// The two DSI failures thrown most often.
#pragma once

#include "DSI/DSITypes.h"

namespace Tolva {
namespace DSI {

class DSIExceptionUtilities
{
public:
    DSIExceptionUtilities() {}

    // HYC00 "FuncNotSupported", traced like every other throw.
    [[noreturn]] static void DSIThrowFunctionNotSupportedException();
    // 28000 "DSIReqSettingNotFound" with the setting's name; not traced.
    [[noreturn]] static void DSIThrowRequiredSettingNotFoundException(const tolva_wstring& in_settingName);
};

} // namespace DSI
} // namespace Tolva
