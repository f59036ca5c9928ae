// Texts, string arrays and handles between Java and the bridges.
#include "JvmBridge/JNI/JNIConversions.h"

#include "JvmBridge/JNI/StringRef.h"

namespace Tolva {
namespace JvmBridge {

using Support::tolva_wstring;

// The array loops below hand over whatever a conversion returned, which is null for a null text,
// so the check sits here and not at each call.
void DeleteLocalRef(JNIEnv* in_env, jobject in_reference)
{
    if (nullptr != in_reference)
    {
        in_env->DeleteLocalRef(in_reference);
    }
}

jstring ConvertWStringToJString(JNIEnv* in_env, const tolva_wstring& in_string)
{
    if (in_string.IsNull())
    {
        return nullptr;
    }
    // The cast relies on the wide string holding 16-bit units, as jchar does. The length is
    // passed, so a NUL inside the text does not end it, and NewString copies the units, so
    // in_string need not outlive the call.
    return in_env->NewString(reinterpret_cast<const jchar*>(in_string.GetConstBuffer()), in_string.GetLength());
}

jstring ConvertUTF8ToJString(JNIEnv* in_env, const char* in_text)
{
    if (nullptr == in_text)
    {
        return nullptr;
    }
    // -3: the bytes are NUL-terminated.
    return ConvertWStringToJString(in_env, tolva_wstring(in_text, -3, Support::ENC_UTF8));
}

jobjectArray ConvertStringVectorToJavaArray(JNIEnv* in_env, const std::vector<std::string>& in_texts,
                                            Support::EncodingType in_encoding)
{
    jclass stringClass = in_env->FindClass("java/lang/String");
    jobjectArray array = in_env->NewObjectArray(static_cast<jsize>(in_texts.size()), stringClass, nullptr);
    if (nullptr == array)
    {
        return nullptr;
    }
    for (size_t i = 0; i < in_texts.size(); ++i)
    {
        const std::string& text = in_texts[i];
        const tolva_wstring wide(text.data(), static_cast<tolva_int32>(text.size()), in_encoding);
        jstring element = ConvertWStringToJString(in_env, wide);
        in_env->SetObjectArrayElement(array, static_cast<jsize>(i), element);
        // The array holds its own reference to the element; without this line a long list would
        // keep one local reference per text until the native returns.
        DeleteLocalRef(in_env, element);
    }
    return array;
}

jobjectArray ConvertStringArrayToJavaArray(JNIEnv* in_env, const char** in_values, int in_count)
{
    jclass stringClass = in_env->FindClass("java/lang/String");
    // A count of -2 gives an empty array in place of a Java exception.
    const jsize count = (in_count < 0) ? 0 : in_count;
    jobjectArray array = in_env->NewObjectArray(count, stringClass, nullptr);
    if (nullptr == array)
    {
        return nullptr;
    }
    // Elements start as null, so a null in_values with a count of 3 gives three nulls.
    for (jsize i = 0; (i < count) && (nullptr != in_values); ++i)
    {
        if (nullptr != in_values[i])
        {
            jstring element = ConvertUTF8ToJString(in_env, in_values[i]);
            in_env->SetObjectArrayElement(array, i, element);
            DeleteLocalRef(in_env, element);
        }
    }
    return array;
}

void ConvertJavaStringArrayToStringVector(JNIEnv* in_env, jobjectArray in_array, std::vector<NullableStr>& out_list)
{
    const jsize count = (nullptr == in_array) ? 0 : in_env->GetArrayLength(in_array);
    out_list.resize(static_cast<size_t>(count));
    for (jsize i = 0; i < count; ++i)
    {
        jstring element = static_cast<jstring>(in_env->GetObjectArrayElement(in_array, i));
        NullableStr& out = out_list[static_cast<size_t>(i)];
        // Null and the empty text both leave m_str empty; this flag tells them apart.
        out.m_isNull = (nullptr == element);
        if (nullptr != element)
        {
            // Declared in the inner block so that the characters are released before the reference
            // to their string is deleted.
            StringRef ref(in_env, element);
            out.m_str = ref.GetAsNarrow(Support::ENC_UTF8);
        }
        DeleteLocalRef(in_env, element);
    }
}

} // namespace JvmBridge
} // namespace Tolva
