// The calls between the lexer class, the generated scanner and the generated
// parser; the scanner and the parser define them.
#pragma once

#include "VAZAziruz/Parser/PSLexer.h"

#include <cstddef>

namespace Tolva {
namespace VAZAziruz {

// Null when the scanner cannot be created.
void* PSScannerCreate(PSLexer::Context* in_context);
void PSScannerDestroy(void* in_scanner);
// Reads in_size bytes in place; the last two must be NUL. Null on failure.
void* PSScannerScanBuffer(void* in_scanner, char* io_text, size_t in_size);
void PSScannerDeleteBuffer(void* in_scanner, void* in_buffer);

} // namespace VAZAziruz
} // namespace Tolva
