// The functor of each SQL-to-C pair: SqlToCFunctor<S, C> is the functor
// type that the family of the pair chooses. Every functor is built from the
// two metadata objects and called with the source bytes, the source length,
// the target (null: report the length only), the capacity in and the
// converted length out, and the listener its problems are posted to.
#pragma once

#include "Support/TypedDataWrapper/SqlToCCells.h"

namespace Tolva {
namespace Support {

class IConversionFlagsSource;
class IConversionListener;
class SqlCTypeMetadata;
class SqlTypeMetadata;

// Each family's header specialises this for its family.
template <SqlToCFamily F, TDWType S, TDWType C>
struct SqlToCFunctorChoice;

template <TDWType S, TDWType C>
using SqlToCFunctor = typename SqlToCFunctorChoice<SqlToCFamilyOf(S, C), S, C>::Type;

// The flags a functor reads once, when it is built: those of the SQL
// metadata's own source, replaced through SetConversionFlagsSource by the
// builder's. Without any source every flag is off.
struct SqlToCFlags
{
    static bool Read(const SqlTypeMetadata& in_sourceMeta, bool (IConversionFlagsSource::*in_question)());
};

} // namespace Support
} // namespace Tolva
