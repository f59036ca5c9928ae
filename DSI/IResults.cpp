// The older form of an execution's results.
#include "DSI/IResults.h"

namespace Tolva {
namespace DSI {

bool IResults::GetSourceParameterSet(tolva_unsigned_native& out_paramSet)
{
    return false;
}

} // namespace DSI
} // namespace Tolva
