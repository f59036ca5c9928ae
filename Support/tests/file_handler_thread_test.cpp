// One log file shared by several writers: every line arrives whole, across
// rotations.
#include "Support/FileHandler.h"
#include "Support/tests/file_helpers.h"
#include "Support/tests/helpers.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <thread>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::WriteLine;

// Lets several threads write numbered lines through one FileHandler with no lock of their own,
// then reads back every file whose name starts with "shared". Writer and line number make each
// line unique, so the set reveals both lost and repeated lines. Reading has to wait until all
// threads are joined.
TEST(FileHandlerThreads, SharedHandlerKeepsLinesWhole)
{
    ToolsTest::TempDir dir;
    const int writers = 4;
    // 1200 lines of 23 bytes make 27600 bytes, so a limit of 2048 bytes rotates the file 13 times
    // during the run.
    const int perWriter = 300;
    // Large enough a count that no line is rotated away.
    FileHandler handler(tolva_wstring::CreateFromUTF8(dir.File("shared.log")), 2048, 1000);
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
    {
        threads.emplace_back([&handler, w] {
            for (int i = 0; i < perWriter; ++i)
            {
                EXPECT_TRUE(WriteLine(handler, "writer %d line %04d end", w, i));
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    std::set<std::string> seen;
    DIR* listing = opendir(dir.Path().c_str());
    ASSERT_NE(nullptr, listing);
    while (const dirent* entry = readdir(listing))
    {
        const std::string name = entry->d_name;
        if (0 != name.compare(0, 6, "shared"))
        {
            continue;
        }
        std::istringstream lines(ToolsTest::ReadWholeFile(dir.File(name)));
        std::string line;
        while (std::getline(lines, line))
        {
            int w = -1;
            int i = -1;
            char tail[8] = {};
            // A torn or merged line yields fewer than three fields or a tail other than "end". %7s
            // leaves room for the terminator in tail.
            ASSERT_EQ(3, sscanf(line.c_str(), "writer %d line %d %7s", &w, &i, tail)) << line;
            EXPECT_STREQ("end", tail) << line;
            EXPECT_TRUE(seen.insert(line).second) << line;
        }
    }
    closedir(listing);
    EXPECT_EQ(static_cast<size_t>(writers * perWriter), seen.size());
}
