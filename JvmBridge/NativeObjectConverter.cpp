// The natives of NativeObjectConverter: the fields of the sample-result and
// table-info records the driver hands out, read in place, and their release.
#include "JvmBridge/DriverLibrary.h"
#include "JvmBridge/JNI/JNIConversions.h"

using Tolva::JvmBridge::ConvertUTF8ToJString;
using Tolva::JvmBridge::DeleteLocalRef;
using Tolva::JvmBridge::DriverLibrary;
using Tolva::JvmBridge::ToPtr;

namespace {

// A record's text field, null for a handle of 0.
template <typename Record>
jstring OCField(JNIEnv* in_env, jlong in_handle, const char* Record::*in_field)
{
    // Record follows from the member pointer, so the field named by the caller decides how the
    // handle is read: it must hold the address of a live record of that type.
    const Record* record = ToPtr<Record>(in_handle);
    return (nullptr == record) ? nullptr : ConvertUTF8ToJString(in_env, record->*in_field);
}

} // namespace

// The JVM finds a native by its exported name, so the package, class and method names here must
// match the Java side exactly.
#define OC_NATIVE(result, name) \
    JNIEXPORT result JNICALL Java_com_tolva_nativeliveconnection_util_NativeObjectConverter_##name

extern "C" {

// The text is copied into a Java string, which stays valid after releaseSampleResult.
OC_NATIVE(jstring, getSchemaMap)(JNIEnv* in_env, jclass, jlong in_handle)
{
    return Tolva::JvmBridge::Guarded<jstring>(nullptr, [&]() -> jstring {
        return OCField(in_env, in_handle, &SAMPLE_RESULT_STRUCT::m_schemaMap);
    });
}

OC_NATIVE(jstring, getErrorMessage)(JNIEnv* in_env, jclass, jlong in_handle)
{
    return Tolva::JvmBridge::Guarded<jstring>(nullptr, [&]() -> jstring {
        return OCField(in_env, in_handle, &SAMPLE_RESULT_STRUCT::m_errorMessage);
    });
}

// Returns the errors flat, two elements each: error i has its table at 2 * i and its message at 2
// * i + 1, so three errors give six elements and the last pair sits at 4 and 5.
OC_NATIVE(jobjectArray, getTableErrors)(JNIEnv* in_env, jclass, jlong in_handle)
{
    return Tolva::JvmBridge::Guarded<jobjectArray>(nullptr, [&]() -> jobjectArray {
        const SAMPLE_RESULT_STRUCT* result = ToPtr<SAMPLE_RESULT_STRUCT>(in_handle);
        // No errors gives null, the same as a handle of 0, not an empty array.
        if ((nullptr == result) || (nullptr == result->m_tableErrors) || (result->m_numTableErrors <= 0))
        {
            return nullptr;
        }
        jclass stringClass = in_env->FindClass("java/lang/String");
        jobjectArray array = in_env->NewObjectArray(2 * result->m_numTableErrors, stringClass, nullptr);
        // The array is tested in the loop condition, so a failed allocation skips the loop and
        // returns null with the Java exception pending.
        for (int i = 0; (nullptr != array) && (i < result->m_numTableErrors); ++i)
        {
            const TABLE_ERROR_STRUCT& error = result->m_tableErrors[i];
            jstring table = ConvertUTF8ToJString(in_env, error.m_table);
            jstring message = ConvertUTF8ToJString(in_env, error.m_error);
            in_env->SetObjectArrayElement(array, 2 * i, table);
            in_env->SetObjectArrayElement(array, 2 * i + 1, message);
            DeleteLocalRef(in_env, table);
            DeleteLocalRef(in_env, message);
        }
        return array;
    });
}

// From here on the getters read table-info nodes, such as the elements of the array from
// getTableInfo, not sample results.
OC_NATIVE(jstring, getTableName)(JNIEnv* in_env, jclass, jlong in_handle)
{
    return Tolva::JvmBridge::Guarded<jstring>(nullptr, [&]() -> jstring {
        return OCField(in_env, in_handle, &TABLE_INFO_STRUCT::m_tableName);
    });
}

OC_NATIVE(jstring, getSchemaName)(JNIEnv* in_env, jclass, jlong in_handle)
{
    return Tolva::JvmBridge::Guarded<jstring>(nullptr, [&]() -> jstring {
        return OCField(in_env, in_handle, &TABLE_INFO_STRUCT::m_schemaName);
    });
}

OC_NATIVE(jstring, getCatalogName)(JNIEnv* in_env, jclass, jlong in_handle)
{
    return Tolva::JvmBridge::Guarded<jstring>(nullptr, [&]() -> jstring {
        return OCField(in_env, in_handle, &TABLE_INFO_STRUCT::m_catalogName);
    });
}

OC_NATIVE(void, releaseTableInfo)(JNIEnv*, jclass, jlong in_handle)
{
    Tolva::JvmBridge::GuardedVoid([&]() {
        const LC_API_STRUCT* api = DriverLibrary::GetApi();
        // GetApi is called even for a handle of 0, so a missing driver sets the last error in both
        // cases.
        if ((nullptr != api) && (0 != in_handle))
        {
            api->m_releaseTableInfoFunc(ToPtr<TABLE_INFO_STRUCT>(in_handle));
        }
    });
}

OC_NATIVE(void, releaseSampleResult)(JNIEnv*, jclass, jlong in_handle)
{
    Tolva::JvmBridge::GuardedVoid([&]() {
        const LC_API_STRUCT* api = DriverLibrary::GetApi();
        if ((nullptr != api) && (0 != in_handle))
        {
            // Takes the handles that the sample natives and parseSpecialSM return; the getters
            // above must not be given one again afterwards.
            api->m_releaseSampleResultFunc(ToPtr<SAMPLE_RESULT_STRUCT>(in_handle));
        }
    });
}

} // extern "C"
