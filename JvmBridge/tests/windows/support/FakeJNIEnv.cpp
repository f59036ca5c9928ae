// A JNI environment of the tests' own: the dozen functions the bridges call.
#include "FakeJNIEnv.h"

#include <codecvt>
#include <cstring>
#include <locale>

namespace BridgeTests {

namespace {

// The table's first reserved slot points back to its FakeJNIEnv.
FakeJNIEnv& Owner(JNIEnv* in_env)
{
    // The constructor stores its own `this` in that slot as a void pointer, so the cast back is
    // valid only for an environment whose table that constructor filled.
    return *static_cast<FakeJNIEnv*>(in_env->functions->reserved0);
}

// The pool takes ownership and the caller gets a plain pointer. Growing the vector moves only the
// unique_ptrs, so pointers handed out earlier stay valid until the pool itself is destroyed.
template <typename T>
T* Keep(std::vector<std::unique_ptr<T>>& io_pool, T* in_object)
{
    io_pool.emplace_back(in_object);
    return in_object;
}

std::u16string FromUTF8(const std::string& in_text)
{
    // Malformed UTF-8 throws std::range_error, since the converter is given no fallback text.
    return std::wstring_convert<std::codecvt_utf8_utf16<char16_t>, char16_t>().from_bytes(in_text);
}

std::string ToUTF8(const std::u16string& in_text)
{
    return std::wstring_convert<std::codecvt_utf8_utf16<char16_t>, char16_t>().to_bytes(in_text);
}

// Counts UTF-16 units, as JNI does: a character outside the basic plane counts as 2.
jsize JNICALL GetStringLength(JNIEnv*, jstring in_str)
{
    return static_cast<jsize>(static_cast<FakeString*>(in_str)->m_chars.size());
}

const jchar* JNICALL GetStringChars(JNIEnv*, jstring in_str, jboolean* out_isCopy)
{
    FakeString* str = static_cast<FakeString*>(in_str);
    // Each take adds one and ReleaseStringChars subtracts one; HeldStrings sums what is left.
    ++str->m_held;
    if (nullptr != out_isCopy)
    {
        *out_isCopy = JNI_FALSE;
    }
    // This is the string's own storage, not a copy, hence JNI_FALSE above.
    return reinterpret_cast<const jchar*>(str->m_chars.c_str());
}

void JNICALL ReleaseStringChars(JNIEnv*, jstring in_str, const jchar*)
{
    --static_cast<FakeString*>(in_str)->m_held;
}

// Deleting a reference frees nothing, because the pools own the objects until the environment
// ends.
void JNICALL DeleteLocalRef(JNIEnv*, jobject) {}

jclass JNICALL FindClass(JNIEnv* in_env, const char* in_name)
{
    // Any other name gives null with no Java exception recorded. Each successful call makes a new
    // class object, so two lookups give different pointers.
    return (0 == strcmp(in_name, "java/lang/String")) ? Keep(Owner(in_env).m_classes, new _jclass()) : nullptr;
}

jsize JNICALL GetArrayLength(JNIEnv*, jarray in_array)
{
    // Only object arrays are measured by the natives.
    return static_cast<jsize>(static_cast<FakeObjectArray*>(in_array)->m_elements.size());
}

jobject JNICALL GetObjectArrayElement(JNIEnv*, jobjectArray in_array, jsize in_index)
{
    // A bad index throws std::out_of_range instead of raising a Java exception; -1 does too, since
    // the cast turns it into a huge size.
    return static_cast<FakeObjectArray*>(in_array)->m_elements.at(static_cast<size_t>(in_index));
}

void JNICALL SetObjectArrayElement(JNIEnv*, jobjectArray in_array, jsize in_index, jobject in_value)
{
    static_cast<FakeObjectArray*>(in_array)->m_elements.at(static_cast<size_t>(in_index)) = in_value;
}

jobjectArray JNICALL NewObjectArray(JNIEnv* in_env, jsize in_length, jclass in_class, jobject in_init)
{
    if (nullptr == in_class)
    {
        // A null class from a failed FindClass thus yields a null array. Otherwise the class is
        // not used, and the array doesn't record its element type.
        return nullptr;
    }
    FakeObjectArray* array = Keep(Owner(in_env).m_objectArrays, new FakeObjectArray());
    array->m_elements.assign(static_cast<size_t>(in_length), in_init);
    return array;
}

jlongArray JNICALL NewLongArray(JNIEnv* in_env, jsize in_length)
{
    FakeLongArray* array = Keep(Owner(in_env).m_longArrays, new FakeLongArray());
    array->m_elements.assign(static_cast<size_t>(in_length), 0);
    return array;
}

void JNICALL SetLongArrayRegion(JNIEnv*, jlongArray in_array, jsize in_start, jsize in_length, const jlong* in_values)
{
    FakeLongArray* array = static_cast<FakeLongArray*>(in_array);
    // Elements are written one at a time, so a region that overruns is partly stored before at()
    // throws: with 3 elements, start 2 and length 2, index 2 is written and index 3 throws.
    for (jsize i = 0; i < in_length; ++i)
    {
        array->m_elements.at(static_cast<size_t>(in_start + i)) = in_values[i];
    }
}

jstring JNICALL NewStringFunction(JNIEnv* in_env, const jchar* in_chars, jsize in_length)
{
    FakeString* str = Keep(Owner(in_env).m_strings, new FakeString());
    // The length is explicit, so embedded NUL characters are kept.
    str->m_chars.assign(reinterpret_cast<const char16_t*>(in_chars), static_cast<size_t>(in_length));
    return str;
}

} // namespace

FakeJNIEnv::FakeJNIEnv()
{
    // This has to come first: it clears every slot, including reserved0, and leaves null those not
    // assigned below.
    memset(&m_table, 0, sizeof(m_table));
    m_table.reserved0 = this;
    m_table.GetStringLength = &GetStringLength;
    m_table.GetStringChars = &GetStringChars;
    m_table.ReleaseStringChars = &ReleaseStringChars;
    m_table.DeleteLocalRef = &DeleteLocalRef;
    m_table.FindClass = &FindClass;
    m_table.GetArrayLength = &GetArrayLength;
    m_table.GetObjectArrayElement = &GetObjectArrayElement;
    m_table.SetObjectArrayElement = &SetObjectArrayElement;
    m_table.NewObjectArray = &NewObjectArray;
    m_table.NewLongArray = &NewLongArray;
    m_table.SetLongArrayRegion = &SetLongArrayRegion;
    m_table.NewString = &NewStringFunction;
    // The environment points into this same object, so a copied FakeJNIEnv would still use the old
    // one's table; copying is deleted for that reason.
    m_env.functions = &m_table;
}

// JNI's base classes have no virtual destructor, so each pool holds its concrete type for the
// members to be freed properly.
FakeJNIEnv::~FakeJNIEnv() = default;

jstring FakeJNIEnv::NewString(const std::string& in_utf8)
{
    const std::u16string chars = FromUTF8(in_utf8);
    return NewStringFunction(&m_env, reinterpret_cast<const jchar*>(chars.data()), static_cast<jsize>(chars.size()));
}

jobjectArray FakeJNIEnv::NewStringArray(const std::vector<const char*>& in_utf8)
{
    FakeObjectArray* array = Keep(m_objectArrays, new FakeObjectArray());
    for (const char* text : in_utf8)
    {
        // Null is tested first because a std::string can't be built from a null pointer.
        array->m_elements.push_back((nullptr == text) ? nullptr : NewString(text));
    }
    return array;
}

std::string FakeJNIEnv::Text(jobject in_string)
{
    return (nullptr == in_string) ? "<null>" : ToUTF8(static_cast<FakeString*>(in_string)->m_chars);
}

std::vector<std::string> FakeJNIEnv::Texts(jobjectArray in_array)
{
    std::vector<std::string> texts;
    for (jobject element : static_cast<FakeObjectArray*>(in_array)->m_elements)
    {
        texts.push_back(Text(element));
    }
    return texts;
}

std::vector<jlong> FakeJNIEnv::Longs(jlongArray in_array)
{
    return static_cast<FakeLongArray*>(in_array)->m_elements;
}

int FakeJNIEnv::HeldStrings() const
{
    int held = 0;
    for (const std::unique_ptr<FakeString>& str : m_strings)
    {
        held += str->m_held;
    }
    return held;
}

} // namespace BridgeTests
