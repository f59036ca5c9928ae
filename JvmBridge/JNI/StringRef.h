// The characters of one Java string, held for the length of one native call.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <jni.h>

namespace Tolva {
namespace JvmBridge {

class StringRef
{
public:
    // Takes the characters when the string is not null.
    StringRef(JNIEnv* in_env, jstring in_str);
    ~StringRef();

    StringRef(const StringRef&) = delete;
    StringRef& operator=(const StringRef&) = delete;

    // A null wide string for a null Java string.
    Support::tolva_wstring GetAsWString() const;

    // The text in the given 8-bit encoding; empty for a null Java string.
    std::string GetAsNarrow(Support::EncodingType in_encoding) const;

    bool IsNull() const { return nullptr == m_chars; }

private:
    JNIEnv* m_env;
    jstring m_str;
    const jchar* m_chars;
    jboolean m_isCopy;
};

} // namespace JvmBridge
} // namespace Tolva
