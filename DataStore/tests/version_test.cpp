// Tests of version: Version.
#include "DataStore/API/Version.h"

#include <gtest/gtest.h>

using Tolva::DocODBC::Version;

TEST(Version, ComparesComponentByComponent)
{
    const struct
    {
        const char* m_mine;
        const char* m_other;
        int m_order;
    } cases[] = {
        {"1.1.0", "1.1.0", 0},  {"1.2.0", "1.1.0", 1}, {"1.1.0", "1.2.0", -1}, {"1.a", "1.1", -1},
        {"1.1", "1.a", 1},      {"10.0", "9.0", 1},    {"9.0", "10.0", -1},    {"1.010", "1.10", 0},
        {"1.02", "1.1", 1},     {"1.1", "1.1.5", 0},   {"1.1.5", "1.1", 0},    {"", "1", -1},
        {"2..1", "2..0", 1},    {"99999999999999999999", "100000000000000000000", -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_order, Version(c.m_mine).compareTo(Version(c.m_other))) << c.m_mine << " vs " << c.m_other;
    }
}

TEST(Version, KeepsEmptyComponents)
{
    EXPECT_EQ((std::vector<std::string>{"1", "", "2"}), Version("1..2").GetComponents());
    EXPECT_EQ((std::vector<std::string>{""}), Version("").GetComponents());
}
