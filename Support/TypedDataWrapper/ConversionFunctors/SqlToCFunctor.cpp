// The functor of each SQL-to-C pair: SqlToCFunctor<S, C> is the functor type that the family of the pair chooses.
#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCFunctor.h"

#include "Support/TypedDataWrapper/IConversionFlagsSource.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Tolva {
namespace Support {

bool SqlToCFlags::Read(const SqlTypeMetadata& in_sourceMeta, bool (IConversionFlagsSource::*in_question)())
{
    IConversionFlagsSource* source = in_sourceMeta.GetConversionFlagsSource();
    return (nullptr != source) && (source->*in_question)();
}

} // namespace Support
} // namespace Tolva
