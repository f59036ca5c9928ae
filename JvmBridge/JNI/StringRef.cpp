// The characters of one Java string, held for the length of one native call.
#include "JvmBridge/JNI/StringRef.h"

namespace Tolva {
namespace JvmBridge {

StringRef::StringRef(JNIEnv* in_env, jstring in_str) :
    m_env(in_env), m_str(in_str), m_chars(nullptr), m_isCopy(JNI_FALSE)
{
    if (nullptr != m_str)
    {
        m_chars = m_env->GetStringChars(m_str, &m_isCopy);
    }
}

StringRef::~StringRef()
{
    if (nullptr != m_chars)
    {
        m_env->ReleaseStringChars(m_str, m_chars);
    }
}

Support::tolva_wstring StringRef::GetAsWString() const
{
    if (nullptr == m_chars)
    {
        return Support::tolva_wstring();
    }
    // Java strings are UTF-16 code units; the length is counted in bytes.
    return Support::tolva_wstring(m_chars, 2 * m_env->GetStringLength(m_str), Support::ENC_UTF16_LE);
}

std::string StringRef::GetAsNarrow(Support::EncodingType in_encoding) const
{
    return GetAsWString().GetAsAnsiString(in_encoding);
}

} // namespace JvmBridge
} // namespace Tolva
