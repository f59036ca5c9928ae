// The fields EXTRACT takes: the field a name gives, and the fields a value
// of each interval type holds. Both the statement's checks and the
// execution tree read them, so that a field an interval lacks is refused
// when the statement is built.
#pragma once

#include "Support/TolvaTypes.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "VAZAziruz/DSIExt/SETypes.h"

namespace Tolva {
namespace VAZAziruz {

class SEExtractFields
{
public:
    // The field EXTRACT names, ignoring case; SE_EXTRACT_NONE for none.
    static SEExtractType FieldOf(const Support::tolva_wstring& in_name);
    // Whether EXTRACT takes the field from a value of the interval type:
    // the fields from its leading to its trailing one (DAY TO MINUTE holds
    // DAY, HOUR and MINUTE). False for a type that is no interval.
    static bool IsIntervalField(tolva_int16 in_intervalType, SEExtractType in_field);

private:
    SEExtractFields() = delete;
};

} // namespace VAZAziruz
} // namespace Tolva
