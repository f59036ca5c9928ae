// One column from the BSON types seen at a field path: the source type, its
// sizes and SQL type, and how the column is shown to the SQL engine.
#include "md_test_support.h"

#include "DSI/IColumn.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "DataStore/Sampling/MDResultSetMetadata.h"
#include "DataStore/Sampling/MDSampleType.h"
#include "DataStore/Sampling/MDSchemaNode.h"
#include "DataStore/Sampling/MDSourceType.h"
#include "DataStore/Sampling/MDTypeMerge.h"

using namespace Tolva;
using namespace Tolva::DocODBC;

namespace {

struct SampledTypeCase
{
    const char* m_name;
    std::vector<std::string> m_values;
    MDSourceType m_sourceType;
    tolva_int16 m_sqlType;
    tolva_int16 m_precision;
    tolva_int16 m_scale;
    tolva_uint32 m_length;
};

TEST(MDTypeMerge, SampledValuesGiveOneColumn)
{
    const SampledTypeCase cases[] = {
        {"int32 and double", {"1", "2.5"}, MD_SOURCE_DOUBLE, 8, 53, 0, 15},
        {"int64 and boolean", {R"({"$numberLong": "1"})", "true"}, MD_SOURCE_INT64, -5, 19, 0, 19},
        {"boolean and int32", {"true", "3"}, MD_SOURCE_INT32, 4, 10, 0, 10},
        {"booleans", {"true", "false"}, MD_SOURCE_BOOLEAN, 16, 1, 0, 1},
        {"decimal128 and int32", {R"({"$numberDecimal": "1.5"})", "2"}, MD_SOURCE_STRING, 12, 0, 0, 255},
        {"decimal128 sizes", {R"({"$numberDecimal": "12.5"})", R"({"$numberDecimal": "1234.75"})"},
         MD_SOURCE_DECIMAL128, 3, 6, 2, 6},
        // A positive exponent is scaled away: 15E+2 is 1500, four digits.
        {"decimal128 with a positive exponent", {R"({"$numberDecimal": "15E+2"})"}, MD_SOURCE_DECIMAL128, 3, 4, 0, 4},
        {"decimal128 1E+2", {R"({"$numberDecimal": "1E+2"})"}, MD_SOURCE_DECIMAL128, 3, 3, 0, 3},
        {"decimal128 fraction and positive exponent merged",
         {R"({"$numberDecimal": "0.05"})", R"({"$numberDecimal": "1.5E+3"})"}, MD_SOURCE_DECIMAL128, 3, 6, 2, 6},
        {"decimal128 of 38 digits after scaling", {R"({"$numberDecimal": "1E+37"})"}, MD_SOURCE_DECIMAL128, 3, 38, 0,
         38},
        {"only null", {"null"}, MD_SOURCE_STRING, 12, 0, 0, 255},
        {"binary subtypes 0 and 4",
         {R"({"$binary": {"base64": "AAE=", "subType": "00"}})",
          R"({"$binary": {"base64": "AAAAAAAAAAAAAAAAAAAAAA==", "subType": "04"}})"},
         MD_SOURCE_BINARY, -3, 0, 0, 32767},
        {"uuid only", {R"({"$binary": {"base64": "AAAAAAAAAAAAAAAAAAAAAA==", "subType": "04"}})"}, MD_SOURCE_UUID,
         -11, 16, 0, 36},
        {"object id and string", {R"({"$oid": "5f0000000000000000000001"})", R"("s")"}, MD_SOURCE_STRING, 12, 0, 0,
         255},
        {"date-time", {R"({"$date": {"$numberLong": "0"}})"}, MD_SOURCE_DATE_TIME, 93, 3, 3, 23},
        {"int32 and null", {"1", "null"}, MD_SOURCE_INT32, 4, 10, 0, 10},
    };
    MDSettings settings;
    for (const SampledTypeCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        std::vector<std::string> documents;
        for (const std::string& value : c.m_values)
        {
            documents.push_back(R"({"_id": 1, "a": )" + value + "}");
        }
        const std::vector<MDTableMetadata> tables = MDTest::FlattenDocuments("c", documents, settings);
        ASSERT_EQ(1u, tables.size());
        const MDColumnMetadata* column = MDTest::FindColumnIn(tables[0], "a");
        ASSERT_NE(nullptr, column);
        EXPECT_EQ(static_cast<tolva_uint32>(c.m_sourceType), column->m_sourceType);
        EXPECT_EQ(c.m_sqlType, column->m_dsiiType);
        EXPECT_EQ(c.m_precision, column->m_precision);
        EXPECT_EQ(c.m_scale, column->m_scale);
        EXPECT_EQ(c.m_length, column->m_columnLength);
        EXPECT_TRUE(column->m_nullable);
        EXPECT_FALSE(column->m_hidden);
    }
}

TEST(MDTypeMerge, TypeSetsMergeInTheirOrder)
{
    const struct
    {
        tolva_uint32 m_types;
        MDSourceType m_expected;
    } cases[] = {
        {0, MD_SOURCE_STRING},
        {MDSampleType::NULL_VALUE, MD_SOURCE_STRING},
        {MDSampleType::DOCUMENT | MDSampleType::INT32, MD_SOURCE_ARRAY},
        {MDSampleType::ARRAY | MDSampleType::STRING, MD_SOURCE_ARRAY},
        {MDSampleType::BINARY | MDSampleType::UUID | MDSampleType::NULL_VALUE, MD_SOURCE_BINARY},
        {MDSampleType::BINARY | MDSampleType::INT32, MD_SOURCE_STRING},
        {MDSampleType::DECIMAL128 | MDSampleType::DOUBLE, MD_SOURCE_STRING},
        {MDSampleType::INT32 | MDSampleType::INT64, MD_SOURCE_INT64},
        {MDSampleType::DOUBLE | MDSampleType::INT64 | MDSampleType::BOOLEAN, MD_SOURCE_DOUBLE},
        {MDSampleType::MINKEY, MD_SOURCE_MINKEY},
        {MDSampleType::TIMESTAMP | MDSampleType::NULL_VALUE, MD_SOURCE_TIMESTAMP},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_expected, MDTypeMerge::CalculateSourceType(c.m_types)) << std::hex << c.m_types;
    }
    EXPECT_EQ(static_cast<tolva_uint32>(MDSampleType::UUID), MDSampleType::ValueOf(BSON_TYPE_BINARY, BSON_SUBTYPE_UUID_DEPRECATED));
    EXPECT_TRUE(MDTest::ErrorOf([] { MDSampleType::ValueOf(static_cast<bson_type_t>(0x55), BSON_SUBTYPE_BINARY); })
                    .m_thrown);
}

TEST(MDTypeMerge, TimestampPrecisionComesFromTheSettings)
{
    MDSettings settings;
    const MDSchemaNode node("d");
    for (const auto& c : {std::make_pair(0, 19u), std::make_pair(3, 23u), std::make_pair(9, 29u)})
    {
        settings.m_defaultTimestampPrecision = static_cast<tolva_uint16>(c.first);
        const ColumnProperties properties = MDTypeMerge::CalculateColumnProperties(MD_SOURCE_DATE_TIME, node, settings);
        EXPECT_EQ(c.first, properties.m_precision);
        EXPECT_EQ(c.first, properties.m_scale);
        EXPECT_EQ(c.second, properties.m_length);
    }
}

TEST(MDSchemaNode, ChildrenAndElementNodesAreChecked)
{
    MDSchemaNode node("n");
    node.AddChild(std::make_unique<MDSchemaNode>("a"));
    EXPECT_TRUE(MDTest::ErrorOf([&] { node.AddChild(std::make_unique<MDSchemaNode>("a")); }).m_thrown);
    EXPECT_TRUE(MDTest::ErrorOf([&] { node.AddChild(nullptr); }).m_thrown);
    EXPECT_TRUE(MDTest::ErrorOf([&] { node.SetArrayNode(nullptr); }).m_thrown);
    EXPECT_TRUE(MDTest::ErrorOf([&] { node.GetChild(1u); }).m_thrown);
    node.GetChild(0u)->AddTypes(MDSampleType::INT32);
    node.SetArrayNode(std::make_unique<MDSchemaNode>(""))->AddChild(std::make_unique<MDSchemaNode>("x"));
    const MDSchemaNode copy(node);
    EXPECT_EQ(1u, copy.GetChildCount());
    EXPECT_EQ(static_cast<tolva_uint32>(MDSampleType::INT32), copy.GetChild(std::string("a"))->GetTypes());
    ASSERT_NE(nullptr, copy.GetArrayNode());
    EXPECT_NE(node.GetArrayNode(), copy.GetArrayNode());
    EXPECT_NE(nullptr, copy.GetArrayNode()->GetChild(std::string("x")));
}

class MDResultSetMetadataTest : public ::testing::Test
{
protected:
    MDTest::TypeServicesScope m_types;
};

struct PresentedCase
{
    const char* m_name;
    tolva_int16 m_dsiiType;
    tolva_uint32 m_length;
    bool m_wide;
    bool m_promote;
    bool m_odbc3;
    bool m_longVarbinary;
    tolva_int16 m_expected;
};

TEST_F(MDResultSetMetadataTest, SqlTypesFollowTheConnection)
{
    const PresentedCase cases[] = {
        {"boolean is always BIT", 16, 1, true, true, false, true, -7},
        {"long varchar above 8000", 12, 8001, false, true, true, true, -1},
        {"varchar at 8000", 12, 8000, false, true, true, true, 12},
        {"wide long varchar", 12, 9000, true, true, true, true, -10},
        {"wide varchar", 12, 255, true, false, true, true, -9},
        {"wide long text", -1, 255, true, false, true, true, -10},
        {"GUID for ODBC 3", -11, 36, true, true, true, true, -11},
        {"GUID as text for ODBC 2", -11, 36, false, false, false, true, 12},
        {"GUID as wide text for ODBC 2", -11, 36, true, false, false, true, -9},
        {"timestamp for ODBC 3", 93, 23, true, true, true, true, 93},
        {"timestamp for ODBC 2", 93, 23, true, true, false, true, 11},
        {"long varbinary", -3, 100, true, true, true, true, -4},
        {"varbinary", -3, 100, true, true, true, false, -3},
        {"integer unchanged", 4, 10, true, true, true, true, 4},
    };
    for (const PresentedCase& c : cases)
    {
        MDSettings settings;
        settings.m_useSqlWVarchar = c.m_wide;
        settings.m_promoteVarcharToLongVarchar = c.m_promote;
        settings.m_isOdbc3Application = c.m_odbc3;
        settings.m_useSqlLongVarbinary = c.m_longVarbinary;
        EXPECT_EQ(c.m_expected, MDResultSetMetadata::PresentedSqlType(c.m_dsiiType, c.m_length, settings)) << c.m_name;
    }
}

TEST_F(MDResultSetMetadataTest, VisibleColumnsWithKeysNotNullableAndOwnIndexReadOnly)
{
    MDSettings settings;
    settings.m_isOdbc3Application = true;
    const std::vector<MDTableMetadata> tables = MDTest::FlattenDocuments(
        "c", {R"({"_id": 1, "d": {"$date": {"$numberLong": "0"}}, "m": [[{"$numberDecimal": "12.5"}]], "s": {"k": 1}})"},
        settings);
    const MDTableMetadata* collection = MDTest::FindTableIn(tables, "c");
    const MDTableMetadata* inner = MDTest::FindTableIn(tables, "c_m_dim2");
    ASSERT_TRUE((nullptr != collection) && (nullptr != inner));

    auto columns = MDResultSetMetadata::Create("db", *inner, settings);
    ASSERT_EQ(4, columns->GetColumnCount());
    const struct
    {
        const char* m_name;
        Tolva::DSI::DSINullable m_nullable;
        Tolva::DSI::DSIColumnUpdatable m_updatable;
    } expected[] = {
        {"_id", Tolva::DSI::DSI_NO_NULLS, Tolva::DSI::DSI_WRITE},
        {"c_m_dim1_idx", Tolva::DSI::DSI_NO_NULLS, Tolva::DSI::DSI_WRITE},
        {"c_m_dim2_idx", Tolva::DSI::DSI_NO_NULLS, Tolva::DSI::DSI_READ_ONLY},
        {"c_m", Tolva::DSI::DSI_NULLABLE, Tolva::DSI::DSI_WRITE},
    };
    for (tolva_uint16 i = 0; i < 4; ++i)
    {
        Tolva::DSI::IColumn* column = columns->GetColumn(i);
        Tolva::Support::tolva_wstring name;
        column->GetName(name);
        EXPECT_EQ(expected[i].m_name, name.GetAsUTF8());
        EXPECT_EQ(expected[i].m_nullable, column->IsNullable()) << expected[i].m_name;
        EXPECT_EQ(expected[i].m_updatable, column->GetUpdatable()) << expected[i].m_name;
        Tolva::Support::tolva_wstring table;
        column->GetTableName(table);
        EXPECT_EQ("c_m_dim2", table.GetAsUTF8());
    }
    EXPECT_EQ(3, columns->GetColumn(3)->GetMetadata()->GetSqlType());
    EXPECT_EQ(3, columns->GetColumn(3)->GetMetadata()->GetPrecision());
    EXPECT_EQ(1, columns->GetColumn(3)->GetMetadata()->GetScale());

    // The date keeps its precision; a Hidden column is not shown.
    auto top = MDResultSetMetadata::Create("db", *collection, settings);
    ASSERT_EQ(3, top->GetColumnCount());
    MDTableMetadata hiding = *collection;
    hiding.m_columns[2].m_hidden = true;
    EXPECT_EQ(2, MDResultSetMetadata::Create("db", hiding, settings)->GetColumnCount());
    EXPECT_EQ(93, top->GetColumn(1)->GetMetadata()->GetSqlType());
    EXPECT_EQ(3, top->GetColumn(1)->GetMetadata()->GetPrecision());
    settings.m_ignoreTimestampPrecisionFromSchemaMap = true;
    settings.m_defaultTimestampPrecision = 6;
    EXPECT_EQ(6, MDResultSetMetadata::Create("db", *collection, settings)->GetColumn(1)->GetMetadata()->GetPrecision());
}

} // namespace
