// The cost of finding the object behind a handle, as every ODBC call does:
// the address map of the default and the generated map of
// EnableODBCHandleValidation, on one thread and on several at once.
// Prints nanoseconds per lookup; asserts nothing about speed.
//
//   handle_bench [handles] [lookups per thread] [threads]
#include "ODBC/Driver/HandleMap.h"
#include "bench/common/BenchHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace Tolva;
using namespace Tolva::ODBC;
using namespace TolvaBench;

namespace {

class BenchObject : public ObjectWithHandle
{
};

// Lookups spread over all handles from in_threads threads at once.
double LookupSeconds(HandleMap<BenchObject>& in_map, const std::vector<SQLHANDLE>& in_handles, long in_lookups,
                     int in_threads)
{
    return Best(5, [&] {
        std::vector<std::thread> threads;
        for (int thread = 0; thread < in_threads; ++thread)
        {
            threads.emplace_back([&, thread] {
                size_t found = 0;
                for (long lookup = 0; lookup < in_lookups; ++lookup)
                {
                    found += (nullptr != in_map.MapHandle(in_handles[(lookup + thread) % in_handles.size()]));
                }
                if (found != static_cast<size_t>(in_lookups))
                {
                    std::abort();
                }
            });
        }
        for (std::thread& thread : threads)
        {
            thread.join();
        }
    });
}

} // namespace

int main(int argc, char** argv)
{
    const size_t count = (argc > 1) ? std::strtoul(argv[1], nullptr, 10) : 1000;
    const long lookups = (argc > 2) ? std::strtol(argv[2], nullptr, 10) : 20000000;
    const int threadCount = (argc > 3) ? std::atoi(argv[3]) : 4;

    std::vector<BenchObject> objects(count);
    HandleGenerator generator;
    PointerToHandleMap<BenchObject> addresses;
    GeneratedHandleMap<BenchObject> generated(generator);
    std::vector<SQLHANDLE> byAddress;
    std::vector<SQLHANDLE> byNumber;
    for (BenchObject& object : objects)
    {
        byAddress.push_back(addresses.GenerateHandle(&object));
        byNumber.push_back(generated.GenerateHandle(&object));
    }
    printf("%zu handles, %ld lookups per thread\n", count, lookups);
    for (int threads : {1, threadCount})
    {
        const double plain = LookupSeconds(addresses, byAddress, lookups, threads);
        const double checked = LookupSeconds(generated, byNumber, lookups, threads);
        printf("  %d thread(s): addresses %6.2f ns, validated %6.2f ns per lookup\n", threads, plain * 1e9 / lookups,
               checked * 1e9 / lookups);
    }
    return 0;
}
