// The natives of the editor's ProfileBridge class: the machine's data sources,
// a data source as a connection string, and a driver's library path, all
// through ODBCInstProxy. No native raises a Java exception.
#include "ProfileBridge/ODBCInstProxy.h"

#include "JvmBridge/JNI/BridgePlatform.h"
#include "JvmBridge/JNI/JNIConversions.h"
#include "JvmBridge/JNI/JNIGuard.h"
#include "JvmBridge/JNI/StringRef.h"
#include "Support/PlatformAbstraction/Platform.h"

using Tolva::JvmBridge::StringRef;
using Tolva::ProfileBridge::ODBCInstProxy;
using Tolva::Support::tolva_wstring;

namespace {

// A native's body: an exception gives the failure value; nothing is reported.
void PBIgnore(const char*) {}

// Runs a native's body and returns what it returns, or in_failure if it throws. The wrapper is
// noexcept because a C++ exception must not unwind into the JVM's frames. PBIgnore drops the
// message, so the Java side learns of a failure only from the failure value.
template <typename Result, typename Body>
Result PBGuarded(Result in_failure, Body in_body) noexcept
{
    return Tolva::JvmBridge::JNIGuard<Result>(in_failure, in_body, &PBIgnore);
}

// The same guard for natives without a result: a body that throws ends early and its caller is not
// told.
template <typename Body>
void PBGuardedVoid(Body in_body) noexcept
{
    Tolva::JvmBridge::JNIGuardVoid(in_body, &PBIgnore);
}

// A list of the proxy's as a new Java array; empty without a proxy.
jobjectArray PBList(JNIEnv* in_env, const std::vector<std::string>& (ODBCInstProxy::*in_list)() const)
{
    const ODBCInstProxy* proxy = ODBCInstProxy::GetInstance();
    // Both arms of the conditional below are lvalues of the same const type, so the chosen list is
    // passed by reference and not copied. The member pointer is called only when there is a proxy.
    static const std::vector<std::string> s_none;
    return Tolva::JvmBridge::ConvertStringVectorToJavaArray(in_env, (nullptr == proxy) ? s_none : (proxy->*in_list)(),
                                                            tolva_wstring::GetAppCharEncoding());
}

// For texts the proxy gives back in UTF-8, in contrast to the lists above, which are converted
// from the application's narrow encoding.
jstring PBFromUTF8(JNIEnv* in_env, const std::string& in_text)
{
    return Tolva::JvmBridge::ConvertWStringToJString(in_env, tolva_wstring::CreateFromUTF8(in_text));
}

} // namespace

// The JVM finds a native by this exported name, built from the Java package, class and method. A
// method renamed or moved on the Java side needs the same change here, or its first call fails to
// link.
#define PB_NATIVE(result, name) \
    JNIEXPORT result JNICALL Java_com_tolva_nativeliveconnection_util_ProfileBridge_##name

extern "C" {

PB_NATIVE(void, initializeNativeLibrary)(JNIEnv* in_env, jclass, jstring in_dmLibPath, jstring in_odbcInstPath)
{
    PBGuardedVoid([&]() {
        // The platform comes first, ahead of the string conversions below;
        // uninitializeNativeLibrary takes it down again.
        Tolva::JvmBridge::EnsurePlatform();
        StringRef dmPathRef(in_env, in_dmLibPath);
        StringRef odbcInstRef(in_env, in_odbcInstPath);
        const std::string odbcInstPath = odbcInstRef.GetAsNarrow(tolva_wstring::GetAppCharEncoding());
        const std::string dmPath = dmPathRef.GetAsNarrow(tolva_wstring::GetAppCharEncoding());
        // The driver manager's path goes first and the installer's second, the same order as the
        // Java arguments.
        ODBCInstProxy::Initialize(dmPath, odbcInstPath);
    });
}

PB_NATIVE(void, uninitializeNativeLibrary)(JNIEnv*, jclass)
{
    PBGuardedVoid([&]() {
        // The reverse of the set-up order: the proxy goes while the platform still exists.
        ODBCInstProxy::Uninitialize();
        if (nullptr != Tolva::Support::Platform::GetPlatform())
        {
            Tolva::Support::Platform::UninitializePlatform();
        }
    });
}

PB_NATIVE(jobjectArray, listSystemDataSources)(JNIEnv* in_env, jclass)
{
    // Null means that the body threw. A missing proxy gives an empty array instead, so the two
    // cases stay distinct for the caller.
    return PBGuarded<jobjectArray>(nullptr, [&]() -> jobjectArray {
        return PBList(in_env, &ODBCInstProxy::ListSystemDataSources);
    });
}

PB_NATIVE(jobjectArray, listUserDataSources)(JNIEnv* in_env, jclass)
{
    return PBGuarded<jobjectArray>(nullptr, [&]() -> jobjectArray {
        return PBList(in_env, &ODBCInstProxy::ListUserDataSources);
    });
}

PB_NATIVE(jstring, generateConnectionStringFromDsn)(JNIEnv* in_env, jclass, jstring in_dsn, jboolean in_isSystemDsn)
{
    return PBGuarded<jstring>(nullptr, [&]() -> jstring {
        StringRef strRef(in_env, in_dsn);
        const std::string dsn = strRef.GetAsNarrow(tolva_wstring::GetAppCharEncoding());
        const ODBCInstProxy* proxy = ODBCInstProxy::GetInstance();
        // Without a proxy the result is an empty Java string; null is left for a body that threw.
        const std::string utf8Str =
            (nullptr == proxy) ? std::string() : proxy->GenerateConnectionStringFromDSN(dsn, JNI_FALSE != in_isSystemDsn);
        return PBFromUTF8(in_env, utf8Str);
    });
}

PB_NATIVE(jstring, nativeConvertDriverNameToPath)(JNIEnv* in_env, jclass, jstring in_driverPathOrName)
{
    return PBGuarded<jstring>(nullptr, [&]() -> jstring {
        StringRef ref(in_env, in_driverPathOrName);
        // The name is handed over as UTF-8 here, while the data source name above goes in the
        // application's encoding.
        const std::string driverPathOrName = ref.GetAsNarrow(Tolva::Support::ENC_UTF8);
        const ODBCInstProxy* proxy = ODBCInstProxy::GetInstance();
        bool isSymbolicName = false;
        const std::string path =
            (nullptr == proxy) ? std::string() : proxy->ConvertDriverNameToPath(driverPathOrName, isSymbolicName);
        // An empty path means that nothing was resolved, or that there is no proxy. Java gets null
        // for both and never an empty path.
        if (path.empty())
        {
            return nullptr;
        }
        // A readable file comes back as the very string passed in.
        return isSymbolicName ? PBFromUTF8(in_env, path) : in_driverPathOrName;
    });
}

PB_NATIVE(jboolean, nativeTestLoadingDriver)(JNIEnv* in_env, jclass, jstring in_driverPathOrName)
{
    // A missing proxy and an exception both count as a driver that does not load.
    return PBGuarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        StringRef ref(in_env, in_driverPathOrName);
        const ODBCInstProxy* proxy = ODBCInstProxy::GetInstance();
        return ((nullptr != proxy) && proxy->TestLoadingDriver(ref.GetAsNarrow(Tolva::Support::ENC_UTF8))) ? JNI_TRUE
                                                                                                            : JNI_FALSE;
    });
}

} // extern "C"
