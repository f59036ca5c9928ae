// Texts, string arrays and handles between Java and the bridges: Java strings
// cross as UTF-16, the bridges' texts as 8-bit text of a named encoding,
// handles as Java longs holding pointers.
#pragma once

#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <jni.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Tolva {
namespace JvmBridge {

// One element of a Java string array after conversion.
struct NullableStr
{
    std::string m_str; // UTF-8; empty for a null element
    bool m_isNull = false;
};

// A pointer as a Java long (a 32-bit pointer zero-extended); 0 for none.
template <typename T>
jlong ToJLong(T* in_pointer)
{
    return static_cast<jlong>(reinterpret_cast<std::uintptr_t>(in_pointer));
}

template <typename T>
T* ToPtr(jlong in_handle)
{
    return reinterpret_cast<T*>(static_cast<std::uintptr_t>(in_handle));
}

// Ends a local reference early (in loops that make many); null is accepted.
void DeleteLocalRef(JNIEnv* in_env, jobject in_reference);

// Null for a null wide string, else a new Java string over its code units.
jstring ConvertWStringToJString(JNIEnv* in_env, const Support::tolva_wstring& in_string);

// Null for a null text, else a new Java string decoded from the NUL-terminated UTF-8.
jstring ConvertUTF8ToJString(JNIEnv* in_env, const char* in_text);

// A new Java string array, element i decoded from text i in the given encoding.
jobjectArray ConvertStringVectorToJavaArray(JNIEnv* in_env, const std::vector<std::string>& in_texts,
                                            Support::EncodingType in_encoding);

// A new Java string array of nullable UTF-8 texts (null elements stay null).
jobjectArray ConvertStringArrayToJavaArray(JNIEnv* in_env, const char** in_values, int in_count);

// Fills out_list (passed empty) from a Java string array; a null array gives none.
void ConvertJavaStringArrayToStringVector(JNIEnv* in_env, jobjectArray in_array, std::vector<NullableStr>& out_list);

} // namespace JvmBridge
} // namespace Tolva
