// An environment property read as a number, with a value for when no API has set it.
#include "DSI/Client/DSIEnvironmentValue.h"

#include "DSI/IEnvironment.h"
#include "Support/Exceptions/ErrorException.h"

namespace Tolva {
namespace DSI {

tolva_int32 DSIEnvironmentValue::GetInt32(IEnvironment& in_environment, DSIEnvPropertyKey in_key, tolva_int32 in_unset)
{
    try
    {
        const AttributeData* value = in_environment.GetProperty(in_key);
        return (nullptr == value) ? in_unset : value->GetInt32Value();
    }
    catch (const ErrorException&)
    {
        return in_unset;
    }
}

} // namespace DSI
} // namespace Tolva
