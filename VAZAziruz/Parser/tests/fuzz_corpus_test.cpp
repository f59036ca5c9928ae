// Replays the fuzz target's seed corpus through the same round-trip check,
// so that every test run covers it.
#include "VAZAziruz/Parser/fuzz/PSRoundTrip.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Tolva::VAZAziruz;

// Collects the paths in the corpus directory, then runs the round-trip check on the content of
// each. Only an outcome that IsFault reports fails the test; a seed that does not parse passes. A
// missing directory or an empty list ends the test as a failure.
TEST(FuzzCorpus, SeedsHoldNoRoundTripFault)
{
    const std::string directory = std::string(DOCODBC_SOURCE_DIR) + "/VAZAziruz/Parser/fuzz/corpus";
    DIR* listing = opendir(directory.c_str());
    ASSERT_NE(nullptr, listing) << directory;
    std::vector<std::string> seeds;
    while (const dirent* entry = readdir(listing))
    {
        // Leaves out the entries . and .. along with hidden files.
        if ('.' != entry->d_name[0])
        {
            seeds.push_back(directory + "/" + entry->d_name);
        }
    }
    closedir(listing);
    ASSERT_FALSE(seeds.empty());
    for (const std::string& seed : seeds)
    {
        std::ifstream file(seed, std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        const PSRoundTripResult result = PSCheckRoundTrip(content.str());
        EXPECT_FALSE(result.IsFault()) << seed << "\n  rendered: " << result.m_text << "\n  failure: " << result.m_failure;
    }
}
