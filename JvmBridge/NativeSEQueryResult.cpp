// The natives of NativeSEQueryResult: the rows of a query result that query
// of NativeSEConnection made, its closing and its release.
#include "JvmBridge/DriverLibrary.h"
#include "JvmBridge/JNI/JNIConversions.h"

using Tolva::JvmBridge::DriverLibrary;
using Tolva::JvmBridge::ToPtr;

// Forwards the reading, closing and release of a query result to the driver's function table, with
// the result's address carried in a jlong. Each native fetches the table first and does without
// the driver call when there is none. The caller fetches until null, then closes, then releases,
// after which the handle must not be used again.
#define QR_NATIVE(result, name) \
    JNIEXPORT result JNICALL Java_com_tolva_nativeliveconnection_plugin_NativeSEQueryResult_##name

extern "C" {

QR_NATIVE(jobjectArray, fetchRow)(JNIEnv* in_env, jclass, jlong in_resultHandle)
{
    return Tolva::JvmBridge::Guarded<jobjectArray>(nullptr, [&]() -> jobjectArray {
        const LC_API_STRUCT* api = DriverLibrary::GetApi();
        const char** values = nullptr;
        int count = 0;
        // The null test must stay on the left, since the right side calls through the table. A
        // failure returns null, just as the end of the rows does, so the return value alone does
        // not tell them apart.
        if ((nullptr == api) ||
            DriverLibrary::CheckForError(api->m_fetchRowFunc(ToPtr<void>(in_resultHandle), &values, &count)))
        {
            return nullptr;
        }
        // No array: no row is left.
        if (nullptr == values)
        {
            return nullptr;
        }
        // A single cell may be null, as in the recording driver's row of three.
        return Tolva::JvmBridge::ConvertStringArrayToJavaArray(in_env, values, count);
    });
}

QR_NATIVE(void, close)(JNIEnv*, jclass, jlong in_resultHandle)
{
    Tolva::JvmBridge::GuardedVoid([&]() {
        const LC_API_STRUCT* api = DriverLibrary::GetApi();
        if (nullptr != api)
        {
            DriverLibrary::CheckForError(api->m_closeResultFunc(ToPtr<void>(in_resultHandle)));
        }
    });
}

QR_NATIVE(void, release)(JNIEnv*, jclass, jlong in_resultHandle)
{
    Tolva::JvmBridge::GuardedVoid([&]() {
        const LC_API_STRUCT* api = DriverLibrary::GetApi();
        if (nullptr != api)
        {
            DriverLibrary::CheckForError(api->m_releaseResultFunc(ToPtr<void>(in_resultHandle)));
        }
    });
}

} // extern "C"
