// The ICU collation keyword of each collation type.
#pragma once

#include "DSI/Client/DSICollationTypes.h"

#include <string>

namespace Tolva {
namespace DSI {

class DSIExtCollationTypeTable
{
public:
    struct Row
    {
        DSICollationType m_type;
        std::string m_value;
    };

    // in_type from CT_MIN to CT_MAX; callers check the range.
    static const std::string& GetValue(DSICollationType in_type);

    static const Row s_lookupTable[CT_MAX + 1];
};

} // namespace DSI
} // namespace Tolva
