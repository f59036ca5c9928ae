// Discovery against documents built to hurt it: arrays nested thousands of
// levels deep expand into a bounded number of virtual tables (below them the
// values are JSON text) in memory linear in the document, and a document
// with more fields than an ODBC result can number gives a table of the
// first ones; both say so in a warning naming the field or the table.
#include "md_heap_meter.h"
#include "md_result_set_support.h"
#include "md_server_support.h"
#include "md_test_support.h"

#include "DataStore/Sampling/MDResultSetMetadata.h"
#include "DataStore/Sampling/MDSourceType.h"
#include "Support/tests/recording_logger.h"

using namespace Tolva;
using namespace Tolva::DocODBC;

namespace {

const tolva_uint32 LEVELS = MDSchemaGen::MAX_ARRAY_LEVELS;

// {_id: 1, a: [[...[innermost]...]]} with in_levels arrays; the innermost
// array holds the int32 1, or the document {x: [1]} with in_innerArray.
bson_t* DeepArrayDocument(int in_levels, bool in_innerArray)
{
    bson_t* value = bson_new();
    if (in_innerArray)
    {
        bson_t element;
        bson_t x;
        bson_append_document_begin(value, "0", -1, &element);
        bson_append_array_begin(&element, "x", -1, &x);
        bson_append_int32(&x, "0", -1, 1);
        bson_append_array_end(&element, &x);
        bson_append_document_end(value, &element);
    }
    else
    {
        bson_append_int32(value, "0", -1, 1);
    }
    for (int level = 1; level < in_levels; ++level)
    {
        bson_t* outer = bson_new();
        bson_append_array(outer, "0", -1, value);
        bson_destroy(value);
        value = outer;
    }
    bson_t* document = bson_new();
    bson_append_int32(document, "_id", -1, 1);
    bson_append_array(document, "a", -1, value);
    bson_destroy(value);
    return document;
}

std::vector<MDTableMetadata> Generate(const bson_t& in_document, const MDSettings& in_settings,
                                      Support::ILogger* in_log)
{
    auto root = std::make_unique<MDSchemaNode>("c");
    MDSchemaGen::MergeDocument(in_document, *root);
    MDSchemaGen generator("db", "c", in_settings, "", std::move(root), in_log);
    std::vector<MDTableMetadata> tables;
    generator.GenerateSchema(tables, false, false);
    return tables;
}

std::string ElementsPath(tolva_uint32 in_levels)
{
    std::string path = "a";
    for (tolva_uint32 i = 0; i < in_levels; ++i)
    {
        path += ".*";
    }
    return path;
}

size_t WarningsWith(const SupportTest::RecordingLogger& in_log, const std::string& in_part)
{
    size_t count = 0;
    for (const auto& entry : in_log.Entries())
    {
        count += (std::string::npos != entry.m_message.find(in_part)) ? 1 : 0;
    }
    return count;
}

TEST(MDSchemaGenLimits, ArraysExpandAtMostTheLevelLimit)
{
    const struct
    {
        int m_levels;
        tolva_uint32 m_tables;
        // The value column of the last level: its table, source and type.
        std::string m_lastTable;
        std::string m_valueSource;
        tolva_uint32 m_valueType;
        bool m_warns;
    } cases[] = {
        {2, 2, "c_a_dim2", ElementsPath(2), MD_SOURCE_INT32, false},
        {100, 100, "c_a_dim100", ElementsPath(100), MD_SOURCE_INT32, false},
        {101, 100, "c_a_dim100", ElementsPath(100), MD_SOURCE_STRING, true},
        {3000, 100, "c_a_dim100", ElementsPath(100), MD_SOURCE_STRING, true},
    };
    MDSettings settings;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_levels);
        bson_t* document = DeepArrayDocument(c.m_levels, false);
        SupportTest::RecordingLogger log(Support::LOG_WARNING);
        const MDTest::PeakHeapMeter meter;
        const std::vector<MDTableMetadata> tables = Generate(*document, settings, &log);
        // The sampled document is 8 bytes a level; each level's table holds
        // the keys of the levels above. Unbounded, 3000 levels took gigabytes.
        if (MDTest::PeakHeapMeter::IsAvailable())
        {
            EXPECT_LT(meter.PeakBytes(), 200u * 1024 * 1024);
        }
        bson_destroy(document);
        ASSERT_EQ(c.m_tables + 1, tables.size());
        const MDTableMetadata* last = MDTest::FindTableIn(tables, c.m_lastTable);
        ASSERT_NE(nullptr, last);
        EXPECT_FALSE(last->m_hidden);
        EXPECT_EQ(c.m_tables + 2, last->m_columns.size());
        const MDColumnMetadata& value = last->m_columns.back();
        EXPECT_EQ("c_a", value.m_dsiiName);
        EXPECT_EQ(c.m_valueSource, value.m_sourceName);
        EXPECT_EQ(c.m_valueType, value.m_sourceType);
        EXPECT_EQ(c.m_warns ? 1u : 0u, WarningsWith(log, "The array 'a' of table 'c' nests more than 100"));
    }
}

TEST(MDSchemaGenLimits, AnArrayBelowTheLastLevelIsReadAsText)
{
    // The elements of the 100th level are documents whose field x is an array.
    bson_t* document = DeepArrayDocument(LEVELS, true);
    SupportTest::RecordingLogger log(Support::LOG_WARNING);
    MDSettings settings;
    const std::vector<MDTableMetadata> tables = Generate(*document, settings, &log);
    bson_destroy(document);
    ASSERT_EQ(LEVELS + 1, tables.size());
    const MDTableMetadata* last = MDTest::FindTableIn(tables, "c_a_dim100");
    ASSERT_NE(nullptr, last);
    const MDColumnMetadata* x = MDTest::FindColumnIn(*last, "x");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(ElementsPath(LEVELS) + ".x", x->m_sourceName);
    EXPECT_EQ(static_cast<tolva_uint32>(MD_SOURCE_STRING), x->m_sourceType);
    EXPECT_EQ(1u, WarningsWith(log, "The array '" + ElementsPath(LEVELS) + ".x' of table 'c_a_dim100' lies more "
                                    "than 100 array levels deep"));
}

TEST(MDSchemaGenLimits, ArraysInsideTheElementsOfArraysCountOn)
{
    // {_id: 1, a: [{a: [{a: [... [1] ...]}]}]}: 1000 arrays, each in a
    // document that is the element of the array above. Unbounded, the
    // tables' keys alone would take about a gigabyte.
    bson_t* value = BCON_NEW("0", BCON_INT32(1));
    for (int level = 1; level < 1000; ++level)
    {
        bson_t* element = bson_new();
        bson_append_array(element, "a", -1, value);
        bson_destroy(value);
        value = bson_new();
        bson_append_document(value, "0", -1, element);
        bson_destroy(element);
    }
    bson_t* document = BCON_NEW("_id", BCON_INT32(1));
    bson_append_array(document, "a", -1, value);
    bson_destroy(value);
    SupportTest::RecordingLogger log(Support::LOG_WARNING);
    MDSettings settings;
    const MDTest::PeakHeapMeter meter;
    const std::vector<MDTableMetadata> tables = Generate(*document, settings, &log);
    if (MDTest::PeakHeapMeter::IsAvailable())
    {
        EXPECT_LT(meter.PeakBytes(), 200u * 1024 * 1024);
    }
    bson_destroy(document);
    ASSERT_EQ(LEVELS + 1, tables.size());
    // The 100th table keeps the keys of all 100 levels and reads the 101st
    // array as text.
    const MDTableMetadata& last = tables[LEVELS - 1];
    EXPECT_EQ(LEVELS + 2, last.m_columns.size());
    EXPECT_EQ(static_cast<tolva_uint32>(MD_SOURCE_STRING), last.m_columns.back().m_sourceType);
    EXPECT_EQ(1u, WarningsWith(log, "lies more than 100 array levels deep"));
}

TEST(MDSchemaGenLimits, ADeepArraySampledFromTheServerStaysBounded)
{
    MDTest::ScratchDatabase scratch(MDTest::JAVA_SERVER, "mddeep");
    MD_REQUIRE_SERVER(scratch);
    // As deep as this server stores; far below, the levels are cut.
    bson_t* deep = DeepArrayDocument(400, false);
    mongoc_collection_t* collection =
        mongoc_client_get_collection(scratch.RawClient(), scratch.Name().c_str(), "c");
    bson_error_t error;
    ASSERT_TRUE(mongoc_collection_insert_one(collection, deep, nullptr, nullptr, &error)) << error.message;
    mongoc_collection_destroy(collection);
    bson_destroy(deep);

    MDTest::StoreClient store(scratch, Support::LOG_WARNING);
    std::vector<MDTableMetadata> tables;
    const MDTest::PeakHeapMeter meter;
    MDSchemaGen::GenerateSchema(*store.m_client, scratch.Name(), "c", store.m_settings, "", &store.m_log, false,
                                tables);
    if (MDTest::PeakHeapMeter::IsAvailable())
    {
        EXPECT_LT(meter.PeakBytes(), 200u * 1024 * 1024);
    }
    ASSERT_EQ(LEVELS + 1, tables.size());
    EXPECT_EQ(ElementsPath(LEVELS), MDTest::FindTableIn(tables, "c_a_dim100")->m_columns.back().m_sourceName);
    EXPECT_EQ(1u, WarningsWith(store.m_log, "The array 'a' of table 'c' nests more than 100"));
}

// One document with _id and the int32 fields f1 to f<in_fields>.
bson_t* WideDocument(int in_fields)
{
    bson_t* document = bson_new();
    bson_append_int32(document, "_id", -1, 1);
    for (int i = 1; i <= in_fields; ++i)
    {
        const std::string name = "f" + std::to_string(i);
        bson_append_int32(document, name.c_str(), -1, i);
    }
    return document;
}

TEST(MDSchemaGenLimits, ATableKeepsTheColumnsAResultCanNumber)
{
    MDTest::TypeServicesScope types;
    MDSettings settings;
    // 40001 columns, beyond the 32767 a result can number.
    bson_t* document = WideDocument(40000);
    SupportTest::RecordingLogger log(Support::LOG_WARNING);
    const std::vector<MDTableMetadata> tables = Generate(*document, settings, &log);
    bson_destroy(document);
    ASSERT_EQ(1u, tables.size());
    const MDTableMetadata& table = tables[0];
    ASSERT_EQ(32767u, table.m_columns.size());
    EXPECT_EQ("_id", table.m_columns.front().m_dsiiName);
    EXPECT_EQ("f32766", table.m_columns.back().m_dsiiName);
    EXPECT_EQ(1u, WarningsWith(log, "The table 'c' has 40001 columns, more than the 32767 an ODBC result can number"));
    EXPECT_EQ(32767, MDResultSetMetadata::Create("db", table, settings)->GetColumnCount());
}

TEST(MDTableMetadataLimits, HiddenColumnsTakeNoNumberAndTheJsonColumnTakesOne)
{
    const struct
    {
        const char* m_name;
        size_t m_visible;
        size_t m_hiddenEvery;
        bool m_virtual;
        bool m_jsonColumn;
        size_t m_keptVisible;
        bool m_warns;
    } cases[] = {
        {"exactly what a result numbers", 32767, 0, false, false, 32767, false},
        {"one more", 32768, 0, false, false, 32767, true},
        {"hidden columns between", 32767, 3, false, false, 32767, false},
        {"the whole-document column", 32767, 0, false, true, 32766, true},
        {"a virtual table has no whole-document column", 32767, 0, true, true, 32767, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        MDTableMetadata table;
        table.m_dsiiName = "t";
        table.m_virtualTableType = c.m_virtual ? VirtualTableType::VT_VIRTUAL_ARRAY : VirtualTableType::VT_REAL;
        for (size_t i = 0; i < c.m_visible; ++i)
        {
            if ((0 != c.m_hiddenEvery) && (0 == i % c.m_hiddenEvery))
            {
                table.m_columns.emplace_back();
                table.m_columns.back().m_hidden = true;
            }
            table.m_columns.emplace_back();
        }
        SupportTest::RecordingLogger log(Support::LOG_WARNING);
        table.LimitColumns(c.m_jsonColumn, &log);
        std::vector<tolva_uint32> visible;
        table.MapColumns(visible);
        EXPECT_EQ(c.m_keptVisible, visible.size());
        // Nothing is kept after the last column that keeps a number.
        EXPECT_EQ(visible.back() + 1, table.m_columns.size());
        EXPECT_EQ(c.m_warns ? 1u : 0u, WarningsWith(log, "The table 't' has"));
    }
}

} // namespace
