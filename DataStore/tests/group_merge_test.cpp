// The merge of a "$group" stage's groups into the engine's: keys read as
// their columns read them and keyed as the engine's hash aggregation keys
// them (text without trailing blanks and tabs, cut at the column size, other
// BSON types by the text they read as, missing and null alike), counts and
// sums added as the server adds numbers, extremes compared in the column's
// order, averages from the merged sums and counts. No server: the server's
// output documents are given.
#include "md_result_set_support.h"
#include "md_test_support.h"

#include "DataStore/DataEngine/MDGroupMerge.h"
#include "DataStore/Sampling/MDResultSetMetadata.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"

#include <algorithm>

using namespace Tolva;
using namespace Tolva::DocODBC;

namespace {

using Operation = MDGroupMerge::Operation;

MDBsonHolder MergeJson(const std::string& in_json)
{
    bson_error_t error;
    MDBsonHolder document(bson_new_from_json(reinterpret_cast<const uint8_t*>(in_json.c_str()), -1, &error));
    EXPECT_FALSE(document.IsNull()) << in_json << ": " << error.message;
    return document;
}

std::string MergeText(const bson_t* in_document)
{
    char* json = bson_as_canonical_extended_json(in_document, nullptr);
    std::string text(json);
    bson_free(json);
    // Without blanks, so that expectations read as one line.
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

class GroupMerge : public ::testing::Test
{
protected:
    GroupMerge() : m_installedData(!Support::SingletonWrapperT<Support::SqlDataFactory>::IsSet())
    {
        if (m_installedData)
        {
            Support::SingletonWrapperT<Support::SqlDataFactory>::SetInstance(new Support::SqlDataFactory());
        }
    }
    ~GroupMerge() override
    {
        if (m_installedData)
        {
            Support::SingletonWrapperT<Support::SqlDataFactory>::SetInstance(nullptr);
        }
    }

    // Output columns: k VARCHAR(4), t VARCHAR(255), n INTEGER, d DOUBLE.
    std::shared_ptr<MDGroupMerge::Plan> NewPlan(const std::vector<MDGroupMerge::Key>& in_keys,
                                                const std::vector<MDGroupMerge::Member>& in_members)
    {
        std::vector<MDColumnMetadata> columns = {MDTest::MakeColumn("k", "k", 12, 0, 4),
                                                 MDTest::MakeColumn("t", "t", 12), MDTest::MakeColumn("n", "n", 4),
                                                 MDTest::MakeColumn("d", "d", 8)};
        auto plan = std::make_shared<MDGroupMerge::Plan>();
        plan->m_columns = MDResultSetMetadata::Create("db", MDTest::MakeTable("db", "g", columns), m_settings);
        plan->m_keys = in_keys;
        plan->m_members = in_members;
        return plan;
    }

    static MDGroupMerge::Member Member(const char* in_name, Operation in_operation, tolva_uint16 in_column = 0)
    {
        MDGroupMerge::Member member;
        member.m_name = in_name;
        member.m_operation = in_operation;
        member.m_column = in_column;
        return member;
    }

    // The merged groups of the server's documents, in the order given back.
    std::vector<std::string> Merge(std::shared_ptr<MDGroupMerge::Plan> in_plan,
                                   const std::vector<std::string>& in_groups)
    {
        MDGroupMerge merge(in_plan, &m_listener);
        for (const std::string& group : in_groups)
        {
            merge.Add(*MergeJson(group).Get());
        }
        std::vector<std::string> merged;
        while (const bson_t* document = merge.Next())
        {
            merged.push_back(MergeText(document));
        }
        return merged;
    }

    MDTest::TypeServicesScope m_types;
    const bool m_installedData;
    MDSettings m_settings;
    SupportTest::RecordingWarningListener m_listener;
};

TEST_F(GroupMerge, KeysThatReadAsOneTextAreOneGroup)
{
    const auto plan = NewPlan({{"", 0, "k"}}, {Member("a", Operation::ADD)});
    const std::vector<std::string> merged = Merge(
        plan, {R"({"_id": "ab ", "a": 2})", R"({"_id": "ab", "a": 1})", R"({"_id": "ab\t", "a": 3})",
               // Cut at the column size of 4.
               R"({"_id": "abcdX", "a": 4})", R"({"_id": "abcd  ", "a": 5})",
               // Numbers, a bit and a timestamp read as text.
               R"({"_id": 5, "a": 1})", R"({"_id": {"$numberLong": "5"}, "a": 1})", R"({"_id": "5", "a": 1})",
               R"({"_id": true, "a": 1})", R"({"_id": "1", "a": 1})",
               // Missing and null are one NULL group.
               R"({"_id": null, "a": 1})", R"({"a": 2})", R"({"_id": "", "a": 1})", R"({"_id": "  ", "a": 1})"});
    // Of the values of one key the one that reads as the least text shows
    // (the first of those that read alike): the result cuts it as it reads.
    EXPECT_EQ((std::vector<std::string>{
                  R"({"_id":"ab","a":{"$numberInt":"6"}})", R"({"_id":"abcdX","a":{"$numberInt":"9"}})",
                  R"({"_id":{"$numberInt":"5"},"a":{"$numberInt":"3"}})", R"({"_id":true,"a":{"$numberInt":"2"}})", R"({"_id":null,"a":{"$numberInt":"3"}})",
                  R"({"_id":"","a":{"$numberInt":"2"}})"}),
              merged);
    // Keys cut while they are keyed warn of nothing here: the result tells
    // of the cut when it gives the row.
    for (const SupportTest::RecordingWarningListener::Post& post : m_listener.m_posts)
    {
        EXPECT_EQ(std::string::npos, post.Text().find("MDTextTruncated")) << post.Text();
    }
}

TEST_F(GroupMerge, CompoundKeysMergeEachPartAsItsColumnReadsIt)
{
    const auto plan = NewPlan({{"a", 0, "k"}, {"b", 2, "n"}}, {Member("a", Operation::ADD)});
    EXPECT_EQ((std::vector<std::string>{R"({"_id":{"a":"x","b":{"$numberInt":"1"}},"a":{"$numberInt":"3"}})",
                                        R"({"_id":{"a":null,"b":{"$numberInt":"1"}},"a":{"$numberInt":"2"}})",
                                        R"({"_id":{"a":"x","b":{"$numberInt":"2"}},"a":{"$numberInt":"1"}})"}),
              Merge(plan, {R"({"_id": {"a": "x ", "b": 1}, "a": 1})", R"({"_id": {"a": "x", "b": 1}, "a": 2})",
                           R"({"_id": {"b": 1}, "a": 1})", R"({"_id": {"a": null, "b": 1}, "a": 1})",
                           R"({"_id": {"a": "x", "b": 2}, "a": 1})"}));
}

TEST_F(GroupMerge, SumsAddAsTheServerAddsNumbers)
{
    const auto plan = NewPlan({{"", 0, "k"}}, {Member("a", Operation::ADD)});
    struct Case
    {
        const char* m_first;
        const char* m_second;
        const char* m_sum;
    };
    const Case cases[] = {
        {R"({"$numberInt": "2147483647"})", R"({"$numberInt": "1"})", R"({"$numberLong":"2147483648"})"},
        {R"({"$numberInt": "-5"})", R"({"$numberInt": "3"})", R"({"$numberInt":"-2"})"},
        {R"({"$numberLong": "9223372036854775807"})", R"({"$numberInt": "1"})",
         R"({"$numberDouble":"9223372036854775808.0"})"},
        {R"({"$numberLong": "4"})", R"({"$numberDouble": "0.5"})", R"({"$numberDouble":"4.5"})"},
        {R"({"$numberDecimal": "1.25"})", R"({"$numberInt": "2"})", R"({"$numberDecimal":"3.25"})"},
        {R"({"$numberDecimal": "0.1"})", R"({"$numberDecimal": "0.20"})", R"({"$numberDecimal":"0.30"})"},
        // A group without the member keeps the other's.
        {"null", R"({"$numberInt": "7"})", R"({"$numberInt":"7"})"},
    };
    for (const Case& c : cases)
    {
        const std::vector<std::string> merged =
            Merge(plan, {std::string(R"({"_id": "k", "a": )") + c.m_first + "}",
                         std::string(R"({"_id": "k ", "a": )") + c.m_second + "}"});
        ASSERT_EQ(1u, merged.size()) << c.m_first << " + " << c.m_second;
        EXPECT_EQ(std::string(R"({"_id":"k","a":)") + c.m_sum + "}", merged[0]) << c.m_first << " + " << c.m_second;
    }
}

TEST_F(GroupMerge, ExtremesCompareInTheColumnsOrder)
{
    // MIN and MAX of text (column t) under the collation, of doubles
    // (column d) with NaN after every number, of integers (column n).
    const auto plan = NewPlan({{"", 0, "k"}}, {Member("a", Operation::MIN, 1), Member("b", Operation::MAX, 1),
                                          Member("c", Operation::MIN, 3), Member("e", Operation::MAX, 3),
                                          Member("f", Operation::MAX, 2)});
    EXPECT_EQ(
        (std::vector<std::string>{
            R"({"_id":"k","a":"ab","b":"b\t","c":{"$numberDouble":"-1.0"},"e":{"$numberDouble":"NaN"},"f":{"$numberInt":"10"}})"}),
        Merge(plan, {R"({"_id": "k", "a": "b ", "b": "b\t", "c": 2.5, "e": {"$numberDouble": "NaN"}, "f": 9})",
                     R"({"_id": "k ", "a": "ab", "b": "ab", "c": -1.0, "e": 7.0, "f": 10})",
                     R"({"_id": "k\t", "a": null, "b": "b", "c": null, "f": {"$numberLong": "2"}})"}));
}

TEST_F(GroupMerge, AveragesComeFromTheMergedSumsAndCounts)
{
    MDGroupMerge::Member average = Member("z", Operation::AVERAGE);
    average.m_sum = "s";
    average.m_count = "c";
    // A SUM's guard is an average that is null where no value is a number.
    const auto plan = NewPlan({{"", 0, "k"}}, {Member("s", Operation::ADD), Member("c", Operation::ADD),
                                          Member("g", Operation::ANY), average});
    EXPECT_EQ((std::vector<std::string>{
                  R"({"_id":"a","s":{"$numberInt":"7"},"c":{"$numberInt":"4"},"g":{"$numberDouble":"2.5"},"z":{"$numberDouble":"1.75"}})",
                  R"({"_id":"b","s":{"$numberInt":"0"},"c":{"$numberInt":"0"},"z":null})"}),
              Merge(plan, {R"({"_id": "a", "s": 3, "c": 2, "g": null})", R"({"_id": "a  ", "s": 4, "c": 2, "g": 2.5})",
                           R"({"_id": "b", "s": 0, "c": 0, "g": null})"}));
}

TEST_F(GroupMerge, AKeyThatMayHideGroupsMakesThemFromTheDocuments)
{
    // A number of 1E17 and more, a decimal, a document, binary data: the
    // server may hold equal what reads as other texts.
    const char* const hiding[] = {R"({"_id": 1e18, "a": 1})", R"({"_id": {"$numberLong": "100000000000000000"}, "a": 1})",
                                  R"({"_id": {"$numberDecimal": "1.0"}, "a": 1})", R"({"_id": {"x": 1}, "a": 1})",
                                  R"({"_id": {"$binary": {"base64": "AQI=", "subType": "00"}}, "a": 1})"};
    for (const char* group : hiding)
    {
        MDGroupMerge merge(NewPlan({{"", 0, "k"}}, {Member("a", Operation::ADD)}), &m_listener);
        merge.Add(*MergeJson(R"({"_id": "x", "a": 1})").Get());
        EXPECT_FALSE(merge.NeedsDocuments());
        merge.Add(*MergeJson(group).Get());
        EXPECT_TRUE(merge.NeedsDocuments()) << group;
    }
    MDGroupMerge plain(NewPlan({{"", 0, "k"}}, {Member("a", Operation::ADD)}), &m_listener);
    for (const char* group : {R"({"_id": 99999999999999999, "a": 1})", R"({"_id": 5.5, "a": 1})", R"({"_id": true})"})
    {
        plain.Add(*MergeJson(group).Get());
    }
    EXPECT_FALSE(plain.NeedsDocuments());

    // Each document is a group of its own, its members as the stage makes
    // them of it alone.
    auto members = std::vector<MDGroupMerge::Member>{Member("a", Operation::ADD), Member("b", Operation::ADD),
                                                     Member("c", Operation::ADD), Member("e", Operation::ANY),
                                                     Member("f", Operation::MAX, 2)};
    members[0].m_source = MDGroupMerge::Source::ROWS;
    members[0].m_literal.value_type = BSON_TYPE_INT32;
    members[0].m_literal.value.v_int32 = 1;
    members[1].m_source = MDGroupMerge::Source::VALUES;
    members[2].m_source = MDGroupMerge::Source::SUM;
    members[3].m_source = MDGroupMerge::Source::AVERAGE;
    members[4].m_source = MDGroupMerge::Source::VALUE;
    for (size_t i = 1; i < members.size(); ++i)
    {
        members[i].m_path = "p.v";
    }
    const auto plan = NewPlan({{"", 0, "p.k"}}, members);
    MDGroupMerge merge(plan, &m_listener);
    for (const char* document : {R"({"p": {"k": "1.0", "v": 3}})", R"({"p": {"k": {"$numberDecimal": "1.0"}, "v": "x"}})",
                                 R"({"p": {"k": {"$numberDecimal": "1.00"}, "v": 4}})", R"({"p": {"v": null}})", "{}"})
    {
        merge.AddDocument(*MergeJson(document).Get());
    }
    EXPECT_FALSE(merge.NeedsDocuments());
    std::vector<std::string> merged;
    while (const bson_t* document = merge.Next())
    {
        merged.push_back(MergeText(document));
    }
    EXPECT_EQ(
        (std::vector<std::string>{
            R"({"_id":"1.0","a":{"$numberInt":"2"},"b":{"$numberInt":"2"},"c":{"$numberInt":"3"},"e":{"$numberInt":"3"},"f":{"$numberInt":"3"}})",
            R"({"_id":{"$numberDecimal":"1.00"},"a":{"$numberInt":"1"},"b":{"$numberInt":"1"},"c":{"$numberInt":"4"},"e":{"$numberInt":"4"},"f":{"$numberInt":"4"}})",
            R"({"_id":null,"a":{"$numberInt":"2"},"b":{"$numberInt":"0"},"c":{"$numberInt":"0"}})"}),
        merged);
}

} // namespace
