// The functor of each C-to-SQL pair: CToSqlFunctor<C, S> is the functor type
// that the family of the pair chooses. Every functor is built from the two
// metadata objects and called with the application bytes and their length,
// the target buffer and its length (in: the room, out: the length made, as
// CvtLength codes it) and the listener its problems are posted to. It also
// tells the converter the largest length it makes (GetMaxSqlLength).
#pragma once

#include "Support/TypedDataWrapper/CToSqlCells.h"

namespace Tolva {
namespace Support {

// Each family's header specialises this for its family.
template <CToSqlFamily F, TDWType C, TDWType S>
struct CToSqlFunctorChoice;

template <TDWType C, TDWType S>
using CToSqlFunctor = typename CToSqlFunctorChoice<CToSqlFamilyOf(C, S), C, S>::Type;

} // namespace Support
} // namespace Tolva
