// Schema-map texts in files: a map written to a file and read back is the
// same map; empty, missing and unreadable files give their keys; a failed
// write is reported.
#include "sm_test_errors.h"
#include "sm_test_maps.h"

#include "SchemaMap/JSONTools.h"
#include "SchemaMap/SMErrors.h"
#include "SchemaMap/fuzz/SMRoundTrip.h"
#include "tools/tests/helpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

using namespace Tolva::SchemaMap;

namespace {

void PutFile(const std::string& in_path, const std::string& in_bytes)
{
    std::ofstream stream(in_path, std::ios::binary | std::ios::trunc);
    stream << in_bytes;
}

std::string FileBytes(const std::string& in_path)
{
    std::ifstream stream(in_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

TEST(SMJsonFile, MapWrittenToAFileReadsBackTheSame)
{
    ToolsTest::TempDir directory;
    const std::string path = directory.File("maps/sales.json");
    const SMSchemaMap map = SMTestMaps::StoreLikeMap();
    // The missing folder is made.
    JSONTools::WriteStringToFile(path, JSONTools::WriteSMToJSON(map));
    SMSchemaMap back;
    JSONTools::ParseJSONToSM(JSONTools::ReadFileToString(path), back);
    EXPECT_EQ(SMRoundTrip::Describe(map), SMRoundTrip::Describe(back));
}

TEST(SMJsonFile, FilesAreReadAndWrittenWhole)
{
    ToolsTest::TempDir directory;
    const std::string path = directory.File("f");
    const std::string bytes("{\"a\":\0\xff}\n", 9);
    PutFile(path, bytes);
    EXPECT_EQ(bytes, JSONTools::ReadFileToString(path));
    PutFile(path, std::string(5000, 'x'));
    JSONTools::WriteStringToFile(path, "{}");
    EXPECT_EQ("{}", FileBytes(path));
    EXPECT_EQ("{}", JSONTools::ReadFileToString(path));
}

TEST(SMJsonFile, UnreadableFilesGiveTheirKeys)
{
    ToolsTest::TempDir directory;
    PutFile(directory.File("empty"), "");
    PutFile(directory.File("one"), "{");
    const std::vector<std::pair<std::string, const char*>> cases = {
        {directory.File("empty"), "EmptyFile"},
        {directory.File("one"), "EmptyFile"},
        {directory.File("missing"), "FileNotFound"},
        {directory.File("missing/below"), "FileNotFound"},
        {directory.Path(), "FileNotFound"},
        {"", "FileNotFound"},
    };
    for (const auto& test : cases)
    {
        const SMTestErrors::RaisedError raised =
            SMTestErrors::Raise([&]() { JSONTools::ReadFileToString(test.first); });
        EXPECT_EQ(test.second, raised.m_key) << test.first;
        EXPECT_EQ(SMErrors::COMPONENT_ID, raised.m_component) << test.first;
        EXPECT_EQ(std::vector<std::string>{test.first}, raised.m_params) << test.first;
    }
}

TEST(SMJsonFile, FailedWritesAreReported)
{
    ToolsTest::TempDir directory;
    // A folder cannot be written as a file.
    EXPECT_TRUE(SMTestErrors::Raise([&]() { JSONTools::WriteStringToFile(directory.Path(), "{}"); }).m_raised);
    struct stat info;
    if (0 != stat("/dev/full", &info))
    {
        GTEST_SKIP() << "no /dev/full";
    }
    // Every write to /dev/full fails once it reaches the device: when the
    // buffered bytes are flushed, which closing alone would not report.
    EXPECT_TRUE(SMTestErrors::Raise([&]() { JSONTools::WriteStringToFile("/dev/full", "{}"); }).m_raised);
}

} // namespace
