// The natives of NativeSEConnection that load and unload the driver and read
// the last failure text.
#include "JvmBridge/DriverLibrary.h"
#include "JvmBridge/JNI/BridgePlatform.h"
#include "JvmBridge/JNI/JNIConversions.h"
#include "JvmBridge/JNI/StringRef.h"

using Tolva::JvmBridge::DriverLibrary;
using Tolva::JvmBridge::StringRef;
using Tolva::Support::tolva_wstring;

extern "C" {

// Passes loading, unloading and the last failure text between Java and the static functions of
// DriverLibrary, so these natives hold no state of their own. Loading hands the result of Load to
// Java as a jlong, with 0 for a failure. Reading the failure text does not clear it here, so a
// caller that must tell a new failure from an old one clears it first.
JNIEXPORT jlong JNICALL Java_com_tolva_nativeliveconnection_plugin_NativeSEConnection_initializeLibrary(
    JNIEnv* in_env, jclass, jstring in_pathToDriver)
{
    return Tolva::JvmBridge::Guarded<jlong>(0, [&]() -> jlong {
        Tolva::JvmBridge::EnsurePlatform();
        StringRef path(in_env, in_pathToDriver);
        return Tolva::JvmBridge::ToJLong(DriverLibrary::Load(path.GetAsWString()));
    });
}

// The jlong is unnamed and unused: unloading acts on the library that DriverLibrary holds,
// whatever handle Java passes.
JNIEXPORT void JNICALL Java_com_tolva_nativeliveconnection_plugin_NativeSEConnection_uninitializeLibrary(JNIEnv*,
                                                                                                        jclass, jlong)
{
    Tolva::JvmBridge::GuardedVoid([&]() {
        DriverLibrary::Unload();
    });
}

JNIEXPORT jstring JNICALL Java_com_tolva_nativeliveconnection_plugin_NativeSEConnection_getLastErrorString(
    JNIEnv* in_env, jclass)
{
    return Tolva::JvmBridge::Guarded<jstring>(nullptr, [&]() -> jstring {
        const std::string& text = DriverLibrary::GetLastError();
        // An empty text means that there is no failure and reaches Java as null, never as an empty
        // string.
        if (text.empty())
        {
            return nullptr;
        }
        // The size is a count of bytes, not of characters: an é in the text adds 2 to it.
        return Tolva::JvmBridge::ConvertWStringToJString(
            in_env, tolva_wstring(text.data(), static_cast<Tolva::tolva_int32>(text.size()), Tolva::Support::ENC_UTF8));
    });
}

JNIEXPORT void JNICALL Java_com_tolva_nativeliveconnection_plugin_NativeSEConnection_clearLastErrorString(JNIEnv*,
                                                                                                         jclass)
{
    Tolva::JvmBridge::GuardedVoid([&]() {
        DriverLibrary::ClearLastError();
    });
}

} // extern "C"
