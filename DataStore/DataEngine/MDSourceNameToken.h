// One component of a parsed source name. The text is a view into the name
// that was parsed, which must outlive the token.
#pragma once

#include "Support/TolvaTypes.h"

#include <cstddef>

namespace Tolva {
namespace DocODBC {

struct MDSourceNameToken
{
    enum Type
    {
        TOKEN_FIELD = 0,
        TOKEN_INDEX = 1,
        TOKEN_ALL_ELEMENTS = 2
    };

    Type type = TOKEN_FIELD;
    // A field name (an escaped one without its last "*"), the digits of a
    // position, or the single "*".
    const char* text = nullptr;
    std::size_t length = 0;
    // The position of a TOKEN_INDEX, else 0.
    tolva_uint32 index = 0;
};

} // namespace DocODBC
} // namespace Tolva
