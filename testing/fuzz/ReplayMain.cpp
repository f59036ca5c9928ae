// The main of a fuzz target outside the fuzz build: runs the target's entry
// point once on each file named, or on each file of each folder named, in
// name order. A folder that does not exist is skipped (git keeps no empty
// regressions folder), but finding no input at all is a failure.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size);
extern "C" int LLVMFuzzerInitialize(int* io_argc, char*** io_argv) __attribute__((weak));

namespace {

void ReplayCollect(const std::string& in_path, std::vector<std::string>& io_files)
{
    struct stat info;
    if (0 != stat(in_path.c_str(), &info))
    {
        return;
    }
    if (!S_ISDIR(info.st_mode))
    {
        io_files.push_back(in_path);
        return;
    }
    DIR* dir = opendir(in_path.c_str());
    if (nullptr == dir)
    {
        return;
    }
    std::vector<std::string> found;
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (('.' != name[0]) && ("README" != name))
        {
            found.push_back(in_path + "/" + name);
        }
    }
    closedir(dir);
    std::sort(found.begin(), found.end());
    for (const std::string& file : found)
    {
        ReplayCollect(file, io_files);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (nullptr != LLVMFuzzerInitialize)
    {
        LLVMFuzzerInitialize(&argc, &argv);
    }
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i)
    {
        ReplayCollect(argv[i], files);
    }
    if (files.empty())
    {
        std::fprintf(stderr, "no input found\n");
        return 1;
    }
    for (const std::string& file : files)
    {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A copy of exactly the input's size, so that a read past its end is seen.
        std::vector<uint8_t> input(bytes.begin(), bytes.end());
        std::fprintf(stderr, "%s\n", file.c_str());
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("%zu inputs replayed\n", files.size());
    return 0;
}
