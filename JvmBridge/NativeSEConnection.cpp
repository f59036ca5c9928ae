// The natives of NativeSEConnection that drive one schema-editor connection:
// each converts its arguments, calls one member of the driver's table, keeps
// a failure's text as the last error and converts the result back.
#include "JvmBridge/DriverLibrary.h"
#include "JvmBridge/JNI/JNIConversions.h"
#include "JvmBridge/JNI/StringRef.h"

#include "Support/PlatformAbstraction/NumberConverter.h"


using Tolva::JvmBridge::ConvertJavaStringArrayToStringVector;
using Tolva::JvmBridge::ConvertStringVectorToJavaArray;
using Tolva::JvmBridge::ConvertUTF8ToJString;
using Tolva::JvmBridge::DriverLibrary;
using Tolva::JvmBridge::NullableStr;
using Tolva::JvmBridge::StringRef;
using Tolva::JvmBridge::ToJLong;
using Tolva::JvmBridge::ToPtr;

namespace {

// A Java string as the driver's UTF-8 text; a null string gives "".
std::string SEUtf8(JNIEnv* in_env, jstring in_str)
{
    // The temporary StringRef lives to the end of this statement, so the Java characters are
    // released only after the UTF-8 copy exists. Callers keep that copy in a named local whenever
    // they pass its c_str() to the driver.
    return StringRef(in_env, in_str).GetAsNarrow(Tolva::Support::ENC_UTF8);
}

// The members that store one text: the pointer is converted after a failure too.
template <typename Getter>
jstring SEText(JNIEnv* in_env, jlong in_handle, Getter LC_API_STRUCT::*in_member)
{
    const LC_API_STRUCT* api = DriverLibrary::GetApi();
    if (nullptr == api)
    {
        return nullptr;
    }
    // Starts as null because it is read even when the call fails: a driver that stores nothing
    // then gives a null Java string, not a stray pointer.
    const char* text = nullptr;
    // The result of the check is dropped on purpose: a failure shows only in the last error, and
    // the returned text is whatever the driver stored.
    DriverLibrary::CheckForError((api->*in_member)(ToPtr<void>(in_handle), &text));
    return ConvertUTF8ToJString(in_env, text);
}

// The members that store one text and give null on failure.
template <typename Getter>
jstring SETextOrNull(JNIEnv* in_env, jlong in_handle, Getter LC_API_STRUCT::*in_member)
{
    const LC_API_STRUCT* api = DriverLibrary::GetApi();
    const char* text = nullptr;
    // The order of the two tests matters: with no driver loaded the second is skipped, so the null
    // table is not read. Text stored by a call that then reports failure is ignored, which is the
    // difference from SEText.
    if ((nullptr == api) || DriverLibrary::CheckForError((api->*in_member)(ToPtr<void>(in_handle), &text)))
    {
        return nullptr;
    }
    return ConvertUTF8ToJString(in_env, text);
}

// The members that take one text of the caller.
template <typename Setter>
void SESetText(JNIEnv* in_env, jlong in_handle, jstring in_text, Setter LC_API_STRUCT::*in_member)
{
    const LC_API_STRUCT* api = DriverLibrary::GetApi();
    if (nullptr != api)
    {
        // The local owns the bytes until the driver returns. A null Java string arrives as "", so
        // these members cannot tell a missing text from an empty one.
        const std::string text = SEUtf8(in_env, in_text);
        DriverLibrary::CheckForError((api->*in_member)(ToPtr<void>(in_handle), text.c_str()));
    }
}

// The members that take only the connection.
template <typename Action>
void SEAction(jlong in_handle, Action LC_API_STRUCT::*in_member)
{
    const LC_API_STRUCT* api = DriverLibrary::GetApi();
    if (nullptr != api)
    {
        // Nothing is returned to Java, so the caller learns of a failure from the last error.
        DriverLibrary::CheckForError((api->*in_member)(ToPtr<void>(in_handle)));
    }
}

// Alternating keys and values as pairs; an odd last element is ignored. A
// null key is the empty text, a null value a null pointer.
struct SEProperties
{
    // The pairs hold pointers into m_texts, so the driver may use them only while this object
    // lives, and m_texts must not change once they are set. A copy of the object would still point
    // into the strings of the one it was copied from.
    SEProperties(JNIEnv* in_env, jobjectArray in_properties)
    {
        // All texts are converted before the first pointer is taken; growing the list later could
        // move the strings and leave the pairs dangling.
        ConvertJavaStringArrayToStringVector(in_env, in_properties, m_texts);
        // Integer division drops the odd element: five texts give 5 / 2 = 2 pairs, made of
        // elements 0 and 1, then 2 and 3.
        m_pairs.resize(m_texts.size() / 2);
        for (size_t j = 0; j < m_pairs.size(); ++j)
        {
            m_pairs[j].m_key = m_texts[2 * j].m_str.c_str();
            m_pairs[j].m_value = m_texts[2 * j + 1].m_isNull ? nullptr : m_texts[2 * j + 1].m_str.c_str();
        }
    }

    // With no pairs the driver gets a null pointer and a count of 0; a null Java array and an
    // array of one element both end up so.
    DRIVER_PROPERTY_STRUCT* Array() { return m_pairs.empty() ? nullptr : m_pairs.data(); }
    int Count() const { return static_cast<int>(m_pairs.size()); }

    std::vector<NullableStr> m_texts;
    std::vector<DRIVER_PROPERTY_STRUCT> m_pairs;
};

// The members that take the connection's key/value pairs.
template <typename Setter>
void SESetProperties(JNIEnv* in_env, jlong in_handle, jobjectArray in_properties, Setter LC_API_STRUCT::*in_member)
{
    const LC_API_STRUCT* api = DriverLibrary::GetApi();
    if (nullptr != api)
    {
        // Lives to the end of the block, which covers the driver call that reads its pointers.
        SEProperties properties(in_env, in_properties);
        DriverLibrary::CheckForError((api->*in_member)(ToPtr<void>(in_handle), properties.Array(), properties.Count()));
    }
}

// A Java string that stays null as a null pointer.
struct SENullableText
{
    // SEUtf8 turns null and "" into the same text, so whether the string was null is recorded here
    // from the Java reference itself.
    SENullableText(JNIEnv* in_env, jstring in_str) : m_isNull(nullptr == in_str), m_text(SEUtf8(in_env, in_str)) {}
    // The pointer is good only as long as this object, which must therefore be a named local
    // around the driver call.
    const char* Get() const { return m_isNull ? nullptr : m_text.c_str(); }

    bool m_isNull;
    std::string m_text;
};

} // namespace

// The JVM looks these functions up by exported name, so a renamed Java package, class or method
// needs the same change here. Overloaded natives also carry their argument types in the name, as
// the two sample natives below do.
#define SE_NATIVE(result, name) \
    JNIEXPORT result JNICALL Java_com_tolva_nativeliveconnection_plugin_NativeSEConnection_##name

// The natives that return one text of the connection.
#define SE_TEXT_NATIVE(name, getter, member)                                                        \
    SE_NATIVE(jstring, name)(JNIEnv * in_env, jclass, jlong in_handle)                              \
    {                                                                                               \
        return Tolva::JvmBridge::Guarded<jstring>(                                                  \
            nullptr, [&]() { return getter(in_env, in_handle, &LC_API_STRUCT::member); });          \
    }

extern "C" {

// Returns the handle that the other natives here take as in_handle, or 0 when no driver is loaded
// or the driver reports a failure. The value is the driver's own connection pointer, so it has a
// meaning only in this process and until release.
SE_NATIVE(jlong, nativeSEConnection)(JNIEnv*, jclass)
{
    return Tolva::JvmBridge::Guarded<jlong>(0, [&]() -> jlong {
        const LC_API_STRUCT* api = DriverLibrary::GetApi();
        LCCONNECTION connection = nullptr;
        if ((nullptr == api) || DriverLibrary::CheckForError(api->m_createConnectionFunc(&connection)))
        {
            return 0;
        }
        return ToJLong(connection);
    });
}

SE_NATIVE(void, release)(JNIEnv*, jclass, jlong in_handle)
{
    Tolva::JvmBridge::GuardedVoid([&]() {
        const LC_API_STRUCT* api = DriverLibrary::GetApi();
        if (nullptr != api)
        {
            // The outcome of this call does not pass through CheckForError, so the last error
            // changes here only for a missing driver or an exception.
            api->m_releaseConnectionFunc(ToPtr<void>(in_handle));
        }
    });
}

// Returns nothing, so success and failure look alike to the caller until it reads the last error.
SE_NATIVE(void, connect)(JNIEnv* in_env, jclass, jlong in_handle, jstring in_connStr)
{
    Tolva::JvmBridge::GuardedVoid([&]() {
        SESetText(in_env, in_handle, in_connStr, &LC_API_STRUCT::m_connectFunc);
    });
}

SE_NATIVE(void, disconnect)(JNIEnv*, jclass, jlong in_handle)
{
    Tolva::JvmBridge::GuardedVoid([&]() {
        SEAction(in_handle, &LC_API_STRUCT::m_disconnectFunc);
    });
}

SE_NATIVE(jlong, query)(JNIEnv* in_env, jclass, jlong in_handle, jstring in_query)
{
    return Tolva::JvmBridge::Guarded<jlong>(0, [&]() -> jlong {
        const LC_API_STRUCT* api = DriverLibrary::GetApi();
        if (nullptr == api)
        {
            return 0;
        }
        // Converted after the table check, so a call without a driver ends before any text is
        // copied.
        const std::string sql = SEUtf8(in_env, in_query);
        LCRESULT result = nullptr;
        if (DriverLibrary::CheckForError(api->m_queryFunc(ToPtr<void>(in_handle), sql.c_str(), &result)))
        {
            return 0;
        }
        // A call that succeeds but stores no result also gives 0; the last error tells this case
        // from a failure.
        return ToJLong(result);
    });
}

// The choice of helper in these lines decides what a failure returns: SETextOrNull gives null,
// SEText gives the text the driver left behind.
SE_TEXT_NATIVE(getActiveSchemaMap, SETextOrNull, m_getActiveSchemaMapFunc)

SE_NATIVE(void, setActiveSchemaMap)(JNIEnv* in_env, jclass, jlong in_handle, jstring in_schemaMap)
{
    Tolva::JvmBridge::GuardedVoid([&]() {
        SESetText(in_env, in_handle, in_schemaMap, &LC_API_STRUCT::m_setActiveSchemaMapFunc);
    });
}

SE_NATIVE(void, publishSchemaMap)(JNIEnv* in_env, jclass, jlong in_handle, jstring in_schemaMap)
{
    Tolva::JvmBridge::GuardedVoid([&]() {
        SESetText(in_env, in_handle, in_schemaMap, &LC_API_STRUCT::m_publishSchemaMapFunc);
    });
}

// False can mean not connected, no driver loaded, or a failed call that left connected at 0; the
// last two set the last error.
SE_NATIVE(jboolean, isCurrentlyConnected)(JNIEnv*, jclass, jlong in_handle)
{
    return Tolva::JvmBridge::Guarded<jboolean>(JNI_FALSE, [&]() -> jboolean {
        const LC_API_STRUCT* api = DriverLibrary::GetApi();
        int connected = 0;
        if (nullptr != api)
        {
            DriverLibrary::CheckForError(api->m_isCurrentlyConnectedFunc(ToPtr<void>(in_handle), &connected));
        }
        // Compared with 0 and not cast: jboolean has 8 bits, so a driver value of 256 would be cut
        // to 0 and read as false.
        return (0 != connected) ? JNI_TRUE : JNI_FALSE;
    });
}

SE_NATIVE(void, cancel)(JNIEnv*, jclass, jlong in_handle)
{
    Tolva::JvmBridge::GuardedVoid([&]() {
        SEAction(in_handle, &LC_API_STRUCT::m_cancelFunc);
    });
}

// Null here means a failure or a driver that stored no text.
SE_TEXT_NATIVE(getPreConnectionAdvancedProperties, SETextOrNull, m_getPreConnectionAdvancedPropertiesFunc)
SE_TEXT_NATIVE(getPostConnectionAdvancedProperties, SETextOrNull, m_getPostConnectionAdvancedPropertiesFunc)

SE_NATIVE(jlongArray, getTableInfo)(JNIEnv* in_env, jclass, jlong in_handle)
{
    // Gives Java one handle per table, each pointing at a node of the driver's linked list.
    // Nothing of a node is copied, so its names are read later through NativeObjectConverter and
    // the node has to stay unreleased until then.
    return Tolva::JvmBridge::Guarded<jlongArray>(nullptr, [&]() -> jlongArray {
        const LC_API_STRUCT* api = DriverLibrary::GetApi();
        TABLE_INFO_STRUCT* list = nullptr;
        int count = 0;
        if ((nullptr == api) || DriverLibrary::CheckForError(api->m_getTableInfoFunc(ToPtr<void>(in_handle), &list, &count)))
        {
            return nullptr;
        }
        // NewLongArray raises a Java exception for a negative length, so a negative count is
        // treated as an empty list.
        const jsize length = (count < 0) ? 0 : count;
        jlongArray handles = in_env->NewLongArray(length);
        if (nullptr == handles)
        {
            return nullptr;
        }
        // A list shorter than its count repeats its last node.
        TABLE_INFO_STRUCT* node = list;
        // The count, not the end of the list, decides the length. For nodes A and B, a count of 3
        // gives A, B, B, and a count of 1 gives only A. A null list with a count of 2 gives two
        // handles of 0.
        for (jsize i = 0; i < length; ++i)
        {
            const jlong handle = ToJLong(node);
            in_env->SetLongArrayRegion(handles, i, 1, &handle);
            // The first test covers a null list, the second stops at the last node so that node
            // does not become null halfway.
            if ((nullptr != node) && (nullptr != node->m_next))
            {
                node = node->m_next;
            }
        }
        return handles;
    });
}

SE_NATIVE(jstring, getFlattenedColumns)(JNIEnv* in_env, jclass, jlong in_handle, jstring in_columnDef,
                                        jobjectArray in_columns, jint in_numToFlatten, jstring in_parent,
                                        jstring in_table)
{
    return Tolva::JvmBridge::Guarded<jstring>(nullptr, [&]() -> jstring {
        const LC_API_STRUCT* api = DriverLibrary::GetApi();
        if (nullptr == api)
        {
            return nullptr;
        }
        // Owns the column texts that pointers refers to, so it must outlive the driver call and
        // stay unchanged after the loop below.
        std::vector<NullableStr> columns;
        ConvertJavaStringArrayToStringVector(in_env, in_columns, columns);
        std::vector<const char*> pointers;
        for (const NullableStr& column : columns)
        {
            // A null column name stays null for the driver, while a null definition, parent or
            // table goes over as "".
            pointers.push_back(column.m_isNull ? nullptr : column.m_str.c_str());
        }
        const std::string columnDef = SEUtf8(in_env, in_columnDef);
        const std::string parent = SEUtf8(in_env, in_parent);
        const std::string table = SEUtf8(in_env, in_table);
        const char* json = nullptr;
        // The length comes from pointers, so null elements are counted too: three columns of which
        // one is null give a count of 3. An empty or null Java array gives a null pointer and 0.
        if (DriverLibrary::CheckForError(api->m_getFlattenedColumnsFunc(
                ToPtr<void>(in_handle), columnDef.c_str(), pointers.empty() ? nullptr : pointers.data(),
                static_cast<int>(pointers.size()), in_numToFlatten, parent.c_str(), table.c_str(), &json)))
        {
            return nullptr;
        }
        return ConvertUTF8ToJString(in_env, json);
    });
}

SE_NATIVE(jlong, parseSpecialSM)(JNIEnv* in_env, jclass, jlong in_handle, jstring in_filepath)
{
    return Tolva::JvmBridge::Guarded<jlong>(0, [&]() -> jlong {
        const LC_API_STRUCT* api = DriverLibrary::GetApi();
        if (nullptr == api)
        {
            return 0;
        }
        // The path goes to the driver as UTF-8 on every platform, not in the application's char
        // encoding.
        const std::string path = SEUtf8(in_env, in_filepath);
        SAMPLE_RESULT_STRUCT* result = nullptr;
        if (DriverLibrary::CheckForError(api->m_parseSpecialSMFunc(ToPtr<void>(in_handle), path.c_str(), &result)))
        {
            return 0;
        }
        // The handle is of the same record type as those from the sample natives, so the same
        // getters read it and releaseSampleResult ends it.
        return ToJLong(result);
    });
}

// The suffix is the JNI form of the argument types: J for the long handle, then III for the three
// ints. Changing a parameter on the Java side changes the name the JVM looks for.
SE_NATIVE(jlong, sample__JIII)(JNIEnv*, jclass, jlong in_handle, jint in_method, jint in_stepCount, jint in_rowLimit)
{
    return Tolva::JvmBridge::Guarded<jlong>(0, [&]() -> jlong {
        const LC_API_STRUCT* api = DriverLibrary::GetApi();
        SAMPLE_RESULT_STRUCT* result = nullptr;
        if ((nullptr == api) ||
            DriverLibrary::CheckForError(
                api->m_sampleAllFunc(ToPtr<void>(in_handle), in_method, in_stepCount, in_rowLimit, &result)))
        {
            return 0;
        }
        return ToJLong(result);
    });
}

// The overload for chosen tables. In the suffix _3 stands for [, _2 for ; and a plain _ for /, so
// _3Ljava_lang_String_2 spells [Ljava/lang/String; and appears once for each of the three arrays.
SE_NATIVE(jlong, sample__J_3Ljava_lang_String_2_3Ljava_lang_String_2_3Ljava_lang_String_2III)(
    JNIEnv* in_env, jclass, jlong in_handle, jobjectArray in_catalogNames, jobjectArray in_schemaNames,
    jobjectArray in_tableNames, jint in_samplingMethod, jint in_stepCount, jint in_rowLimit)
{
    return Tolva::JvmBridge::Guarded<jlong>(0, [&]() -> jlong {
        const LC_API_STRUCT* api = DriverLibrary::GetApi();
        if (nullptr == api)
        {
            return 0;
        }
        // Index 0 holds catalogs, 1 schemas and 2 tables; the members array in the loop below has
        // to keep this order.
        std::vector<NullableStr> names[3];
        ConvertJavaStringArrayToStringVector(in_env, in_catalogNames, names[0]);
        ConvertJavaStringArrayToStringVector(in_env, in_schemaNames, names[1]);
        ConvertJavaStringArrayToStringVector(in_env, in_tableNames, names[2]);
        // One node per table name; a catalog or schema array shorter than the
        // table names leaves those members null.
        const size_t count = names[2].size();
        // Created at full size because the nodes point at each other; adding them one by one could
        // move the vector's storage and break the m_next links already set.
        std::vector<TABLE_INFO_STRUCT> nodes(count, TABLE_INFO_STRUCT{nullptr, nullptr, nullptr, nullptr});
        for (size_t i = 0; i < count; ++i)
        {
            const char** members[3] = {&nodes[i].m_catalogName, &nodes[i].m_schemaName, &nodes[i].m_tableName};
            for (int k = 0; k < 3; ++k)
            {
                // A null element is treated like a missing one. With tables T1 and T2 and a single
                // catalog C, the first node gets C and the second keeps a null catalog; catalogs
                // or schemas beyond the table count are not read.
                if ((i < names[k].size()) && !names[k][i].m_isNull)
                {
                    *members[k] = names[k][i].m_str.c_str();
                }
            }
            // Links the nodes into the list form the driver takes: with two nodes, node 0 points
            // at node 1, and node 1 ends the list with null.
            nodes[i].m_next = (i + 1 < count) ? &nodes[i + 1] : nullptr;
        }
        SAMPLE_RESULT_STRUCT* result = nullptr;
        // The nodes and the names they point to live in this lambda, so they are good for the
        // driver only during this call. An empty or null table array is passed as a null list.
        if (DriverLibrary::CheckForError(api->m_sampleTablesFunc(ToPtr<void>(in_handle),
                                                                 nodes.empty() ? nullptr : nodes.data(),
                                                                 in_samplingMethod, in_stepCount, in_rowLimit, &result)))
        {
            return 0;
        }
        return ToJLong(result);
    });
}

SE_NATIVE(jstring, upgradeSM)(JNIEnv* in_env, jclass, jlong in_handle, jstring in_schemaMap)
{
    return Tolva::JvmBridge::Guarded<jstring>(nullptr, [&]() -> jstring {
        const LC_API_STRUCT* api = DriverLibrary::GetApi();
        if (nullptr == api)
        {
            return nullptr;
        }
        const std::string schemaMap = SEUtf8(in_env, in_schemaMap);
        // Passed both ways: it goes in pointing at the caller's text and may come back pointing at
        // the driver's. A driver that leaves it alone makes the native return the input text, so
        // schemaMap must live until the conversion below.
        const char* text = schemaMap.c_str();
        if (DriverLibrary::CheckForError(api->m_upgradeSMFunc(ToPtr<void>(in_handle), &text)))
        {
            return nullptr;
        }
        return ConvertUTF8ToJString(in_env, text);
    });
}

// These report text even after a failure, so a non-null result alone does not prove success; the
// last error does.
SE_TEXT_NATIVE(getDriverName, SEText, m_getDriverNameFunc)
SE_TEXT_NATIVE(getDriverSMVersion, SEText, m_getDriverSMVersionFunc)
SE_TEXT_NATIVE(getDriverVersion, SEText, m_getDriverVersionFunc)

SE_NATIVE(void, setPreConnectionAdvancedProperties)(JNIEnv* in_env, jclass, jlong in_handle, jobjectArray in_properties)
{
    Tolva::JvmBridge::GuardedVoid([&]() {
        // Java passes the pairs as one flat array of key, value, key, value, which SEProperties
        // splits up.
        SESetProperties(in_env, in_handle, in_properties, &LC_API_STRUCT::m_setPreConnectionAdvancedPropertiesFunc);
    });
}

SE_NATIVE(void, setPostConnectionAdvancedProperties)(JNIEnv* in_env, jclass, jlong in_handle,
                                                     jobjectArray in_properties)
{
    Tolva::JvmBridge::GuardedVoid([&]() {
        SESetProperties(in_env, in_handle, in_properties, &LC_API_STRUCT::m_setPostConnectionAdvancedPropertiesFunc);
    });
}

SE_NATIVE(void, setTableSpecificProperties)(JNIEnv* in_env, jclass, jlong in_handle, jstring in_catalog,
                                            jstring in_schema, jstring in_table, jobjectArray in_properties)
{
    Tolva::JvmBridge::GuardedVoid([&]() {
        const LC_API_STRUCT* api = DriverLibrary::GetApi();
        if (nullptr == api)
        {
            return;
        }
        // Null names stay null here, unlike in most setters, so the driver can tell a table
        // without a catalog or schema from one whose name is empty.
        const SENullableText catalog(in_env, in_catalog);
        const SENullableText schema(in_env, in_schema);
        const SENullableText table(in_env, in_table);
        // The values follow the order of the record's members, table first and catalog last, which
        // is the reverse of the Java arguments. The null at the end makes it a list of one.
        const TABLE_INFO_STRUCT node = {table.Get(), schema.Get(), catalog.Get(), nullptr};
        SEProperties properties(in_env, in_properties);
        // The node and the pairs point into the locals above, which is why those are named objects
        // that last until this call is over.
        DriverLibrary::CheckForError(api->m_setTableSpecificPropertiesFunc(ToPtr<void>(in_handle), node,
                                                                           properties.Array(), properties.Count()));
    });
}

// Like the driver's name and versions, these words are returned even when the call reports a
// failure.
SE_TEXT_NATIVE(getTerminologyForTable, SEText, m_getTerminologyForTableFunc)
SE_TEXT_NATIVE(getTerminologyForRow, SEText, m_getTerminologyForRowFunc)
SE_TEXT_NATIVE(getTerminologyForCatalog, SEText, m_getTerminologyForCatalogFunc)
SE_TEXT_NATIVE(getTerminologyForSchema, SEText, m_getTerminologyForSchemaFunc)
SE_TEXT_NATIVE(getTerminologyForColumn, SEText, m_getTerminologyForColumnFunc)

SE_NATIVE(void, switchToCatalog)(JNIEnv* in_env, jclass, jlong in_handle, jstring in_catalog)
{
    Tolva::JvmBridge::GuardedVoid([&]() {
        SESetText(in_env, in_handle, in_catalog, &LC_API_STRUCT::m_switchToCatalogFunc);
    });
}

SE_NATIVE(jint, getDefaultSampleCount)(JNIEnv*, jclass, jlong in_handle)
{
    return Tolva::JvmBridge::Guarded<jint>(0, [&]() -> jint {
        const LC_API_STRUCT* api = DriverLibrary::GetApi();
        // Zero is the answer without a driver and after a failure that stored nothing, so a caller
        // must look at the last error before taking it as a real count.
        int count = 0;
        if (nullptr != api)
        {
            DriverLibrary::CheckForError(api->m_getDefaultSampleCountFunc(ToPtr<void>(in_handle), &count));
        }
        return count;
    });
}

// Returns a flat array with two elements per method, the name and then the code in decimal: a
// method M with code 4 gives "M", "4", and three methods give six elements.
SE_NATIVE(jobjectArray, getSupportedSamplingMethods)(JNIEnv* in_env, jclass, jlong in_handle)
{
    return Tolva::JvmBridge::Guarded<jobjectArray>(nullptr, [&]() -> jobjectArray {
        const LC_API_STRUCT* api = DriverLibrary::GetApi();
        SAMPLING_METHOD_STRUCT* methods = nullptr;
        int count = 0;
        if ((nullptr == api) ||
            DriverLibrary::CheckForError(api->m_getSupportedSamplingMethodsFunc(ToPtr<void>(in_handle), &methods, &count)))
        {
            return nullptr;
        }
        std::vector<std::string> texts;
        // Null is kept for failures: a negative count or a null list skips the loop and gives an
        // empty array.
        for (int i = 0; (i < count) && (nullptr != methods); ++i)
        {
            // A std::string must not be built from a null pointer, so a method without a name gets
            // the empty text, which also keeps the name and code positions aligned.
            texts.push_back((nullptr == methods[i].m_name) ? std::string() : std::string(methods[i].m_name));
            texts.push_back(Tolva::Support::NumberConverter::ConvertInt32ToString(methods[i].m_code));
        }
        return ConvertStringVectorToJavaArray(in_env, texts, Tolva::Support::ENC_UTF8);
    });
}

SE_NATIVE(jobjectArray, getAdditionalDriverProperties)(JNIEnv* in_env, jclass, jlong in_handle)
{
    return Tolva::JvmBridge::Guarded<jobjectArray>(nullptr, [&]() -> jobjectArray {
        const LC_API_STRUCT* api = DriverLibrary::GetApi();
        DRIVER_PROPERTY_STRUCT* properties = nullptr;
        int count = 0;
        if ((nullptr == api) || DriverLibrary::CheckForError(
                                    api->m_getAddtionalDriverPropertiesFunc(ToPtr<void>(in_handle), &properties, &count)))
        {
            return nullptr;
        }
        // A null key or value becomes the empty text.
        std::vector<std::string> texts;
        // Builds the same flat key and value layout that the property setters take, so element 2 *
        // i is a key and 2 * i + 1 its value. As nulls turn into "", a null value does not survive
        // a round trip through Java.
        for (int i = 0; (i < count) && (nullptr != properties); ++i)
        {
            texts.push_back((nullptr == properties[i].m_key) ? std::string() : std::string(properties[i].m_key));
            texts.push_back((nullptr == properties[i].m_value) ? std::string() : std::string(properties[i].m_value));
        }
        // The texts were copied out of the driver's records above, so this conversion no longer
        // depends on them.
        return ConvertStringVectorToJavaArray(in_env, texts, Tolva::Support::ENC_UTF8);
    });
}

} // extern "C"
