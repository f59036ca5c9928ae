// The writing side without a server: SQL values into BSON fields by source
// type (the matrix, range checks of floating values into integers, strict
// texts), and the write tree's renderings of inserts, updates and the
// elements of array tables, with two columns claiming one place refused.
#include "md_sql_values.h"
#include "md_test_support.h"

#include "DataStore/DataEngine/MDBsonConverter.h"
#include "DataStore/DataEngine/MDWriteContainer.h"
#include "DataStore/Metadata/MDTableMetadata.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <cmath>
#include <functional>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Tolva;
using namespace Tolva::DocODBC;

namespace {

// Values of one SQL type, owned with their type descriptions.
using WTValues = MDTest::SqlValues;

// The library allocates the text and the caller must release it with bson_free, hence the copy
// into a string first. Relaxed form writes plain numbers as 42, without a type wrapper.
std::string WTJson(const bson_t* in_document)
{
    char* json = bson_as_relaxed_extended_json(in_document, nullptr);
    std::string text(json);
    bson_free(json);
    return text;
}

// The field "v" as relaxed JSON, or "error <key> <params>".
std::string WTConvert(const MDBsonConverter& in_converter, tolva_uint32 in_sourceType, Support::SqlData* in_value)
{
    bson_t document;
    bson_init(&document);
    // The error is caught inside ErrorOf, so control comes back here and the document is destroyed
    // whether or not the value was accepted.
    const MDTest::ThrownError error =
        MDTest::ErrorOf([&] { in_converter.AppendBsonField(&document, "v", in_sourceType, in_value); });
    std::string result = WTJson(&document);
    bson_destroy(&document);
    if (error.m_thrown)
    {
        // Replaces the JSON, so whatever the document held when the conversion failed does not
        // show in the result.
        result = "error " + error.m_key;
        for (const std::string& param : error.m_params)
        {
            result += " " + param;
        }
    }
    return result;
}

TEST(MDWriteValues, EachSourceTypeTakesTheSqlTypesItListsAndRefusesTheRest)
{
    // Declared before the values and so destroyed after them, which keeps the type services up for
    // as long as a value lives.
    MDTest::TypeServicesScope types;
    WTValues v;
    // NaN compares false with both ends of a range, so a check that asks only for "too small" or
    // "too large" would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Floating values are judged after truncation: 2147483647.9 becomes 2147483647 and fits,
    // -2147483649.0 is one below the smallest int32 and does not. 9223372036854775808.0 is 2^63,
    // one above the largest int64; that largest value has no exact double and rounds up to 2^63,
    // so a check that accepts equality would let it pass. 4294967297 is 2^32 + 1, whose low 32
    // bits alone would read as true.
    const struct
    {
        // The source type is the BSON type of the target field. A pair outside the matrix is
        // refused even where the value would fit, such as REAL into a double or CHAR into a
        // string. A null is written before the matrix matters: INTEGER 1 is refused for a
        // timestamp, a null INTEGER is not. An ObjectId text needs 24 hex digits, so the one with
        // 22 falls back to a string, and a UUID of 15 bytes is one short.
        tolva_uint32 m_sourceType;
        // Owned by the values object above, which has to outlive the table.
        Support::SqlData* m_value;
        std::string m_expected;
    } cases[] = {
        {MD_SOURCE_INT32, v.Text(SQL_VARCHAR, "42"), R"({ "v" : 42 })"},
        {MD_SOURCE_INT32, v.Fixed<tolva_int64>(SQL_BIGINT, -2147483648LL), R"({ "v" : -2147483648 })"},
        {MD_SOURCE_INT32, v.Fixed<tolva_int64>(SQL_BIGINT, 3000000000LL), "error MDWriteConvError SBIGINT INT32"},
        // Floating values are truncated toward zero, and refused outside the target's range.
        {MD_SOURCE_INT32, v.Fixed<double>(SQL_DOUBLE, -7.9), R"({ "v" : -7 })"},
        {MD_SOURCE_INT32, v.Fixed<double>(SQL_DOUBLE, 2147483647.9), R"({ "v" : 2147483647 })"},
        {MD_SOURCE_INT32, v.Fixed<double>(SQL_DOUBLE, 3e9), "error MDWriteConvError DOUBLE INT32"},
        {MD_SOURCE_INT32, v.Fixed<double>(SQL_DOUBLE, -2147483649.0), "error MDWriteConvError DOUBLE INT32"},
        {MD_SOURCE_INT32, v.Fixed<double>(SQL_DOUBLE, nan), "error MDWriteConvError DOUBLE INT32"},
        {MD_SOURCE_INT64, v.Fixed<double>(SQL_DOUBLE, 1e18), R"({ "v" : 1000000000000000000 })"},
        {MD_SOURCE_INT64, v.Fixed<double>(SQL_DOUBLE, 9223372036854775808.0), "error MDWriteConvError DOUBLE INT64"},
        {MD_SOURCE_INT64, v.Fixed<double>(SQL_DOUBLE, -1e300), "error MDWriteConvError DOUBLE INT64"},
        {MD_SOURCE_INT64, v.Fixed<double>(SQL_DOUBLE, INFINITY), "error MDWriteConvError DOUBLE INT64"},
        {MD_SOURCE_BOOLEAN, v.Fixed<double>(SQL_DOUBLE, 1.9), R"({ "v" : true })"},
        {MD_SOURCE_BOOLEAN, v.Fixed<double>(SQL_DOUBLE, 0.7), R"({ "v" : false })"},
        {MD_SOURCE_BOOLEAN, v.Fixed<double>(SQL_DOUBLE, 2.0), "error MDWriteConvError DOUBLE BOOLEAN"},
        // Far outside 32 bits, where a truncation to int32 would wrap.
        {MD_SOURCE_BOOLEAN, v.Fixed<double>(SQL_DOUBLE, 4294967297.0), "error MDWriteConvError DOUBLE BOOLEAN"},
        {MD_SOURCE_BOOLEAN, v.Text(SQL_VARCHAR, "1"), R"({ "v" : true })"},
        {MD_SOURCE_BOOLEAN, v.Text(SQL_VARCHAR, "true"), "error MDWriteConvError VARCHAR BOOLEAN"},
        {MD_SOURCE_DOUBLE, v.Fixed<float>(SQL_REAL, 1.5f), "error MDWriteConvError REAL DOUBLE"},
        {MD_SOURCE_DOUBLE, v.Fixed<tolva_int32>(SQL_INTEGER, 3), R"({ "v" : 3.0 })"},
        {MD_SOURCE_STRING, v.Fixed<tolva_int64>(SQL_BIGINT, -12), R"({ "v" : "-12" })"},
        {MD_SOURCE_STRING, v.Text(SQL_CHAR, "abc"), "error MDWriteConvError CHAR STRING"},
        {MD_SOURCE_DOCUMENT, v.Text(SQL_CHAR, R"({"a": [1]})"), R"({ "v" : { "a" : [ 1 ] } })"},
        {MD_SOURCE_ARRAY, v.Text(SQL_VARCHAR, "[1, 2]"), R"({ "v" : [ 1, 2 ] })"},
        {MD_SOURCE_OBJECT_ID, v.Text(SQL_VARCHAR, "5F0a0b0c0d0e0f1011121314"),
         R"({ "v" : { "$oid" : "5f0a0b0c0d0e0f1011121314" } })"},
        // AlternativeSourceTypeAsString is on in this converter.
        {MD_SOURCE_OBJECT_ID, v.Text(SQL_VARCHAR, "5f0a0b0c0d0e0f10111213"), R"({ "v" : "5f0a0b0c0d0e0f10111213" })"},
        {MD_SOURCE_UUID, v.Text(SQL_VARBINARY, std::string(15, 'x')), "error MDWriteConvError VARBINARY UUID"},
        {MD_SOURCE_TIMESTAMP, v.Fixed<tolva_int32>(SQL_INTEGER, 1), "error MDWriteConvError SINTEGER UNKNOWN"},
        {MD_SOURCE_TIMESTAMP, v.Null(SQL_INTEGER), R"({ "v" : null })"},
        {MD_SOURCE_DECIMAL128, v.Text(SQL_VARCHAR, "-0.50"), R"({ "v" : { "$numberDecimal" : "-0.50" } })"},
    };
    const MDBsonConverter converter(true);
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_expected, WTConvert(converter, c.m_sourceType, c.m_value))
            << "source type " << c.m_sourceType << ", SQL type "
            << c.m_value->GetMetadata()->GetLocalTypeName().GetAsUTF8();
    }
    // Without the alternative, a text that is no ObjectId is refused.
    EXPECT_EQ("error MDWriteConvError VARCHAR OBJECT_ID",
              WTConvert(MDBsonConverter(false), MD_SOURCE_OBJECT_ID, v.Text(SQL_VARCHAR, "abc")));
    // A number text that does not read is the Support layer's error.
    EXPECT_EQ(0u, WTConvert(converter, MD_SOURCE_INT32, v.Text(SQL_VARCHAR, "4x")).find("error "));
}

// An empty source field gives a plain table. Any other makes a virtual table over an array inside
// the parent's documents, where each "*" in the path stands for an element's index.
MDTableMetadata WTTable(const std::string& in_sourceField)
{
    MDTableMetadata table;
    table.m_dsiiName = "t";
    table.m_sourceName = "t";
    table.m_sourceField = in_sourceField;
    if (!in_sourceField.empty())
    {
        table.m_parent = "parent";
        table.m_virtualTableType = VirtualTableType::VT_VIRTUAL_ARRAY;
    }
    return table;
}

// Each rendering gets a fresh document, so one tree can be rendered several times and the results
// compared separately. Of an error only the key is kept.
std::string WTRender(const std::function<void(bson_t*)>& in_render)
{
    bson_t document;
    bson_init(&document);
    const MDTest::ThrownError error = MDTest::ErrorOf([&] { in_render(&document); });
    const std::string result = error.m_thrown ? "error " + error.m_key : WTJson(&document);
    bson_destroy(&document);
    return result;
}

// The tree is used in a fixed order: the table and the number of columns, then one mapping per
// column, then for each row Unmark, the values and a rendering. The mappings stay in force from
// row to row.
TEST(MDWriteTree, InsertsAndUpdatesOfAPlainTable)
{
    MDTest::TypeServicesScope types;
    WTValues v;
    MDWriteContainer tree(true, false, false);
    tree.InitializeRows(WTTable(""), 4);
    tree.MapColumn(0, "a.b", MD_SOURCE_INT32);
    tree.MapColumn(1, "a.c", MD_SOURCE_STRING);
    // The number after the star fixes the element: this column is index 2 of "list". An insert
    // fills the places 0 and 1 with nulls to reach it, while an update addresses "list.2" and
    // leaves the other elements alone.
    tree.MapColumn(2, "list.*2", MD_SOURCE_INT32);
    tree.MapColumn(3, "d", MD_SOURCE_INT32);
    // Written in another order than mapped: the fields keep the mapping order.
    tree.Unmark();
    tree.SetData(2, v.Fixed<tolva_int32>(SQL_INTEGER, 9), false);
    tree.SetData(1, v.Text(SQL_VARCHAR, "x"), false);
    tree.SetData(0, v.Fixed<tolva_int32>(SQL_INTEGER, 5), false);
    // A default means that the field is absent: the insert leaves "d" out and the update removes
    // it with $unset.
    tree.SetDefault(3, false);
    EXPECT_EQ(R"({ "a" : { "b" : 5, "c" : "x" }, "list" : [ null, null, 9 ] })",
              WTRender([&](bson_t* out) { tree.BuildInsert(out); }));
    // An update names each field by its full dotted path instead of nesting it, because setting
    // "a" as a whole would drop its other fields from the stored document.
    EXPECT_EQ(R"({ "$set" : { "a.b" : 5, "a.c" : "x", "list.2" : 9 }, "$unset" : { "d" : true } })",
              WTRender([&](bson_t* out) { tree.BuildUpdate(out); }));
    // The next row forgets what the last one wrote.
    tree.Unmark();
    tree.SetData(3, v.Fixed<tolva_int32>(SQL_INTEGER, 1), false);
    EXPECT_EQ(R"({ "d" : 1 })", WTRender([&](bson_t* out) { tree.BuildInsert(out); }));
    // The $unset is gone as well: Unmark cleared the default of column 3 together with the values
    // of the other columns.
    EXPECT_EQ(R"({ "$set" : { "d" : 1 } })", WTRender([&](bson_t* out) { tree.BuildUpdate(out); }));
}

// "a" cannot be a number and hold a field "b" in the same document. Mapping both columns is
// allowed and each can be written alone; the conflict belongs to a row and is reported by the
// second SetData, before anything is rendered.
TEST(MDWriteTree, TwoColumnsClaimingOnePlaceAreRefused)
{
    MDTest::TypeServicesScope types;
    WTValues v;
    MDWriteContainer tree(true, false, false);
    tree.InitializeRows(WTTable(""), 2);
    tree.MapColumn(0, "a", MD_SOURCE_INT32);
    tree.MapColumn(1, "a.b", MD_SOURCE_INT32);
    for (tolva_uint16 alone : {0, 1})
    {
        tree.Unmark();
        tree.SetData(alone, v.Fixed<tolva_int32>(SQL_INTEGER, 1), false);
        EXPECT_EQ((0 == alone) ? R"({ "a" : 1 })" : R"({ "a" : { "b" : 1 } })",
                  WTRender([&](bson_t* out) { tree.BuildInsert(out); }));
    }
    // Clears column 1, which the last turn of the loop wrote; otherwise writing column 0 would
    // already meet the conflict, outside ErrorOf.
    tree.Unmark();
    tree.SetData(0, v.Fixed<tolva_int32>(SQL_INTEGER, 1), false);
    const MDTest::ThrownError error =
        MDTest::ErrorOf([&] { tree.SetData(1, v.Fixed<tolva_int32>(SQL_INTEGER, 2), false); });
    EXPECT_EQ("MDWriteDuplicateFieldError", error.m_key);
}

TEST(MDWriteTree, TheElementsOfNestedArrayLevels)
{
    MDTest::TypeServicesScope types;
    WTValues v;
    MDWriteContainer tree(true, false, false);
    tree.InitializeRows(WTTable("orders.*.lines"), 1);
    // One level for each array on the path: level 0 is "orders" and level 1 is "lines" inside one
    // of its elements.
    ASSERT_EQ(2u, tree.GetLevelCount());
    tree.MapColumn(0, "orders.*.lines.*.sku", MD_SOURCE_STRING);
    tree.Unmark();
    // Without an element the level has nothing to push.
    EXPECT_EQ("error MDWriteNoRowValue", WTRender([&](bson_t* out) { tree.BuildRow(out, 1); }));
    tree.SetData(0, v.Text(SQL_VARCHAR, "x"), false);
    // Places level 0 on element 3, which fills the first star of the path in the names and
    // renderings below.
    tree.SetRowIndex(0, 3);
    std::string name;
    // The last argument decides whether the level's own index is part of the name. Without it
    // level 1 is named as the array, with the index of the level above filled in; with it level 0
    // is named as its element, "orders.3". Each call replaces the text in name.
    tree.GetLevelName(1, name, false);
    EXPECT_EQ("orders.3.lines", name);
    tree.GetLevelName(0, name, true);
    EXPECT_EQ("orders.3", name);
    // The same row looks different by level. At level 1 the element stands directly under its
    // array's path; at level 0 the level below is built along with it, so "lines" appears as an
    // array of one element.
    EXPECT_EQ(R"({ "orders.3.lines" : { "sku" : "x" } })", WTRender([&](bson_t* out) { tree.BuildRow(out, 1); }));
    EXPECT_EQ(R"({ "orders.3" : { "lines" : [ { "sku" : "x" } ] } })",
              WTRender([&](bson_t* out) { tree.BuildRow(out, 0); }));
    // An update of the element the read side stands on.
    tree.SetRowIndex(1, 4);
    // Both stars are now filled, 3 and 4, so the update reaches a single field of one existing
    // element.
    EXPECT_EQ(R"({ "$set" : { "orders.3.lines.4.sku" : "x" } })",
              WTRender([&](bson_t* out) { tree.BuildUpdate(out); }));
    // Marks the level as holding a single value instead of an array, so its index drops out of the
    // path and "sku" follows "lines" directly.
    tree.SetRowIndex(1, MDWriteContainer::INDEX_NOT_ARRAY_VAL);
    EXPECT_EQ(R"({ "$set" : { "orders.3.lines.sku" : "x" } })",
              WTRender([&](bson_t* out) { tree.BuildUpdate(out); }));
}

} // namespace
