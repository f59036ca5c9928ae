// Where a test program finds the build it belongs to. Found at run time
// from the program's own path, so that no absolute path is compiled into a
// test and a compiler cache can share test objects between checkouts.
#pragma once

#include <string>

namespace DocodbcTest {

// The build directory: the parent of the bin/ folder holding this program.
const std::string& BinaryDir();

// The source tree the build was configured from (from the build's
// CMakeCache.txt).
const std::string& SourceDir();

// The path of a module the build puts in lib/ (lib<in_target>.so), valid for
// the life of the program. The driver's target "docodbc_tv64" names
// libdocodbc_tv32.so in a 32-bit build.
const char* ModulePath(const char* in_target);

} // namespace DocodbcTest

// The two directories as C strings, in every test (the header is part of the
// tests' precompiled headers).
#define DOCODBC_SOURCE_DIR (::DocodbcTest::SourceDir().c_str())
#define DOCODBC_BINARY_DIR (::DocodbcTest::BinaryDir().c_str())
