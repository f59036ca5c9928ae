// The errors of the schema-map layer: general errors (HY000) of its own component.
#include "SchemaMap/SMErrors.h"

#include "Support/Exceptions/ErrorException.h"

namespace Tolva {
namespace SchemaMap {

void SMErrors::ThrowKey(const char* in_key)
{
    TOLVA_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, COMPONENT_ID, Support::tolva_wstring(in_key)));
}

void SMErrors::ThrowWithParams(const char* in_key, const std::vector<Support::tolva_wstring>& in_params)
{
    TOLVA_THROW(
        Support::ErrorException(Support::DIAG_GENERAL_ERROR, COMPONENT_ID, Support::tolva_wstring(in_key), in_params));
}

} // namespace SchemaMap
} // namespace Tolva
