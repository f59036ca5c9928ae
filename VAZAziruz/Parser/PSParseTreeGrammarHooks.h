// The generated parser's entry: 0 when the statement was accepted and the
// root set, 1 when it was rejected, 2 when the parser's stacks cannot grow.
#pragma once

namespace Tolva {
namespace VAZAziruz {

class PSAbstractParseTreeBuilder;

int PSRunParseTreeGrammar(PSAbstractParseTreeBuilder* in_builder);

} // namespace VAZAziruz
} // namespace Tolva
