// The data-engine tests' support, compiled into this program too: the
// other program's unity batch claims its source file.
#include "engine_test_support.cpp"
