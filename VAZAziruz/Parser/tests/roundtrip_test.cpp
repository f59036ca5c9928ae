// The round trip over the committed corpus: every statement parses, renders
// with the generator and parses back to the same tree.
#include "VAZAziruz/Parser/fuzz/PSRoundTrip.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace Tolva::VAZAziruz;

TEST(RoundTrip, CorpusStatementsReadBackAsTheSameTree)
{
    std::ifstream corpus(std::string(DOCODBC_SOURCE_DIR) + "/VAZAziruz/Parser/tests/data/roundtrip_corpus.sql");
    ASSERT_TRUE(corpus.is_open());
    std::string line;
    int statements = 0;
    while (std::getline(corpus, line))
    {
        if (line.empty() || (0 == line.compare(0, 2, "--")))
        {
            continue;
        }
        ++statements;
        const PSRoundTripResult result = PSCheckRoundTrip(line);
        EXPECT_EQ(PSRoundTripResult::SAME_TREE, result.m_outcome)
            << line << "\n  rendered: " << result.m_text << "\n  failure: " << result.m_failure << "\n  first:\n"
            << result.m_firstTree << "\n  second:\n"
            << result.m_secondTree;
    }
    EXPECT_GE(statements, 300);
}
