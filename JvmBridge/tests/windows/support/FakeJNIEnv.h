// A JNI environment of the tests' own, without a JVM: Java strings, string
// arrays and long arrays as plain objects, and a function table with only
// the functions the bridges' natives call (every other slot is null, so a
// native that calls one more fails loudly).
#pragma once

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

namespace BridgeTests {

struct FakeString : public _jstring
{
    std::u16string m_chars;
    int m_held = 0; // GetStringChars not yet released
};

struct FakeObjectArray : public _jobjectArray
{
    std::vector<jobject> m_elements;
};

struct FakeLongArray : public _jlongArray
{
    std::vector<jlong> m_elements;
};

class FakeJNIEnv
{
public:
    FakeJNIEnv();
    ~FakeJNIEnv();

    JNIEnv* Env() { return &m_env; }

    // A Java string from UTF-8 text.
    jstring NewString(const std::string& in_utf8);
    // A Java string array; a null entry is a null element.
    jobjectArray NewStringArray(const std::vector<const char*>& in_utf8);

    // A Java string's text as UTF-8; "<null>" for null.
    static std::string Text(jobject in_string);
    // A string array's elements as UTF-8 ("<null>" for null elements).
    static std::vector<std::string> Texts(jobjectArray in_array);
    static std::vector<jlong> Longs(jlongArray in_array);

    // Strings whose characters were taken and not given back.
    int HeldStrings() const;

    FakeJNIEnv(const FakeJNIEnv&) = delete;
    FakeJNIEnv& operator=(const FakeJNIEnv&) = delete;

    // Every object made through the environment, freed with it.
    std::vector<std::unique_ptr<FakeString>> m_strings;
    std::vector<std::unique_ptr<FakeObjectArray>> m_objectArrays;
    std::vector<std::unique_ptr<FakeLongArray>> m_longArrays;
    std::vector<std::unique_ptr<_jclass>> m_classes;

private:
    JNINativeInterface_ m_table;
    JNIEnv m_env;
};

} // namespace BridgeTests
