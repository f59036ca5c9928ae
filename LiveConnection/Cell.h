// One fetched value as UTF-8 text; a NULL has the flag set and no text.
#pragma once

#include <string>

namespace Tolva {
namespace LiveConnection {

struct Cell
{
    std::string m_text;
    bool m_isNull = false;
};

} // namespace LiveConnection
} // namespace Tolva
