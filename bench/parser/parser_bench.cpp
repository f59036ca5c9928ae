// Parsing time of SELECT ... WHERE a IN (...) statements of 100 KB, 1 MB and
// 10 MB: the time per megabyte should stay flat as the statement grows.
// Prints seconds and MB/s (MB = 2^20 bytes); asserts nothing about speed.
//
//   parser_bench [repetitions]
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "VAZAziruz/Parser/PSParseNode.h"
#include "VAZAziruz/Parser/PSParser.h"
#include "VAZAziruz/Parser/PSRootParseNode.h"
#include "VAZAziruz/Parser/fuzz/PSTestConnection.h"
#include "bench/common/BenchHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;
using namespace TolvaBench;

namespace {

// A statement of about in_size bytes: an IN list of numbers and strings.
std::string InListStatement(size_t in_size)
{
    std::string sql = "SELECT a, b FROM t WHERE a IN (";
    sql.reserve(in_size + 64);
    for (unsigned i = 0; sql.size() < in_size; ++i)
    {
        sql += (0 == i % 2) ? std::to_string(i) : "'v" + std::to_string(i) + "'";
        sql += ", ";
    }
    sql += "0)";
    return sql;
}

} // namespace

int main(int argc, char** argv)
{
    const int repetitions = (argc > 1) ? std::atoi(argv[1]) : 3;
    std::printf("%10s %10s %12s %10s\n", "size", "nodes", "seconds", "MB/s");
    for (const size_t size : {size_t(100) << 10, size_t(1) << 20, size_t(10) << 20})
    {
        const tolva_wstring text = tolva_wstring::CreateFromUTF8(InListStatement(size));
        PSTestConnection connection;
        size_t items = 0;
        const double seconds = Best(repetitions, [&] {
            PSParser parser;
            std::unique_ptr<PSRootParseNode> root(parser.Parse(&connection, text, false));
            items = root->GetRootNode()->GetChild(4)->GetChild(0)->GetChild(2)->GetChildCount();
        });
        std::printf("%9zuK %10zu %12.4f %10.1f\n", size >> 10, items, seconds,
                    static_cast<double>(size) / (1 << 20) / seconds);
    }
    return 0;
}
