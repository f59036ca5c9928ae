// Places the tests of one predicate on the column's field.
#include "DataStore/DataEngine/Passdown/MDFilterShapes.h"

#include "DataStore/DataEngine/Passdown/MDBSONBuilder.h"
#include "DataStore/DataEngine/Passdown/MDColumnModel.h"

#include <vector>

namespace Tolva {
namespace DocODBC {

namespace {

const char* const SHAPE_TEST_KEY = "t";

// Every server names these.
bool IsCommonType(int in_type)
{
    switch (in_type)
    {
    case MD_BSON_UNDEFINED:
    case MD_BSON_DBPOINTER:
    case MD_BSON_JAVASCRIPT:
    case MD_BSON_SYMBOL:
    case MD_BSON_JAVASCRIPT_SCOPE:
    case MD_BSON_MINKEY:
    case MD_BSON_MAXKEY:
        return false;
    default:
        return true;
    }
}

void AppendTypes(bson_t* io_document, const char* in_key, const std::vector<int>& in_types)
{
    if (1 == in_types.size())
    {
        bson_append_int32(io_document, in_key, -1, in_types.front());
        return;
    }
    bson_t list;
    bson_append_array_begin(io_document, in_key, -1, &list);
    for (size_t i = 0; i < in_types.size(); ++i)
    {
        bson_append_int32(&list, std::to_string(i).c_str(), -1, in_types[i]);
    }
    bson_append_array_end(io_document, &list);
}

// The test element of {"t": test}.
bool TestElement(const MDBsonHolder& in_test, bson_iter_t& out_iter)
{
    return bson_iter_init_find(&out_iter, in_test.Get(), SHAPE_TEST_KEY);
}

// An operator document ({"$gt": ...}) rather than a bare value.
bool IsOperatorTest(const bson_iter_t& in_iter)
{
    if (!BSON_ITER_HOLDS_DOCUMENT(&in_iter))
    {
        return false;
    }
    bson_iter_t inner;
    return bson_iter_recurse(&in_iter, &inner) && bson_iter_next(&inner) && ('$' == bson_iter_key(&inner)[0]);
}

void AppendUnder(bson_t* io_document, const std::string& in_key, const bson_iter_t& in_test)
{
    bson_append_value(io_document, in_key.c_str(), static_cast<int>(in_key.size()), bson_iter_value(const_cast<bson_iter_t*>(&in_test)));
}

// The condition on the field of the other types: a list of them, or, when
// the server cannot name one of them, every type but the judged ones and
// null (a missing field reads as NULL, which satisfies no such predicate).
void AppendOtherTypes(bson_t* io_condition, const MDFieldTest& in_test, const MDServerCapabilities& in_capabilities)
{
    std::vector<int> named;
    bool allNamed = true;
    for (int type : in_test.m_otherTypes)
    {
        allNamed = allNamed && (in_capabilities.m_everyTypeNumber || IsCommonType(type));
        named.push_back(type);
    }
    if (allNamed)
    {
        AppendTypes(io_condition, "$type", named);
        return;
    }
    std::vector<int> judged;
    for (int type : in_test.m_ownTypes)
    {
        if (in_capabilities.m_everyTypeNumber || IsCommonType(type))
        {
            judged.push_back(type);
        }
    }
    judged.push_back(MD_BSON_NULL);
    bson_append_bool(io_condition, "$exists", -1, true);
    bson_t negation;
    bson_append_document_begin(io_condition, "$not", -1, &negation);
    AppendTypes(&negation, "$type", judged);
    bson_append_document_end(io_condition, &negation);
}

void AppendNotArray(bson_t* io_element, const std::string& in_field, bool in_elements)
{
    bson_t outer;
    bson_t inner;
    bson_t negation;
    bson_append_document_begin(io_element, in_field.c_str(), static_cast<int>(in_field.size()), &outer);
    if (in_elements)
    {
        bson_append_document_begin(&outer, "$elemMatch", -1, &inner);
        bson_append_document_begin(&inner, "$not", -1, &negation);
        bson_append_int32(&negation, "$type", -1, MD_BSON_ARRAY);
        bson_append_document_end(&inner, &negation);
        bson_append_document_end(&outer, &inner);
    }
    else
    {
        bson_append_document_begin(&outer, "$not", -1, &negation);
        bson_append_int32(&negation, "$type", -1, MD_BSON_ARRAY);
        bson_append_document_end(&outer, &negation);
    }
    bson_append_document_end(io_element, &outer);
}

// The dotted path of a field inside an array: MongoDB takes a document
// when any element, or the value itself when it is no array (which the
// document walk reads as one element), passes the test.
std::string ElementPath(const FieldInfo& in_field)
{
    const std::string nested = in_field.GetNestedField();
    return nested.empty() ? in_field.GetArrayField() : in_field.GetArrayField() + "." + nested;
}

// One alternative per test, placed on the field.
void AppendAlternatives(MDBSONBuilder::SubArray& io_list, const FieldInfo& in_field, const MDFieldTest& in_test)
{
    const std::string path = in_field.IsInArray() ? ElementPath(in_field) : in_field.m_path;
    for (const MDBsonHolder& test : in_test.m_tests)
    {
        bson_iter_t iter;
        if (TestElement(test, iter))
        {
            MDBSONBuilder::SubDocument element(io_list);
            AppendUnder(element.Get(), path, iter);
        }
    }
}

} // namespace

MDBsonHolder MDFilterShapes::Build(const FieldInfo& in_field, const MDFieldTest& in_test, bool in_mixedTypes,
                                   const MDServerCapabilities& in_capabilities)
{
    MDBsonHolder alternatives(bson_new());
    const bool others = in_mixedTypes && !in_test.m_otherTypes.empty();
    {
        MDBSONBuilder::SubArray list(alternatives.Get(), "$or");
        AppendAlternatives(list, in_field, in_test);
        if (others)
        {
            MDBSONBuilder::SubDocument element(list);
            MDBSONBuilder::SubDocument condition(element.Get(),
                                                 in_field.IsInArray() ? ElementPath(in_field) : in_field.m_path);
            AppendOtherTypes(condition.Get(), in_test, in_capabilities);
        }
        if (in_field.IsInArray() && in_test.m_takesNull)
        {
            // The array null filter: a document whose array is missing or no
            // array, or holds an element that is no array, gives rows whose
            // field may be NULL.
            for (bool elements : {false, true})
            {
                MDBSONBuilder::SubDocument notArray(list);
                AppendNotArray(notArray.Get(), in_field.GetArrayField(), elements);
            }
        }
    }
    // One alternative stands alone; none matches nothing.
    bson_iter_t iter;
    bson_iter_t list;
    size_t count = 0;
    bson_iter_init_find(&iter, alternatives.Get(), "$or");
    bson_iter_recurse(&iter, &list);
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    while (bson_iter_next(&list))
    {
        if (0 == count)
        {
            bson_iter_document(&list, &length, &data);
        }
        ++count;
    }
    if (1 == count)
    {
        return MDBsonHolder(bson_new_from_data(data, length));
    }
    if (0 == count)
    {
        MDBsonHolder nothing(bson_new());
        bson_t condition;
        bson_t empty;
        const std::string& field = in_field.IsInArray() ? in_field.GetArrayField() : in_field.m_path;
        bson_append_document_begin(nothing.Get(), field.c_str(), static_cast<int>(field.size()), &condition);
        bson_append_array_begin(&condition, "$in", -1, &empty);
        bson_append_array_end(&condition, &empty);
        bson_append_document_end(nothing.Get(), &condition);
        return nothing;
    }
    return alternatives;
}

} // namespace DocODBC
} // namespace Tolva
