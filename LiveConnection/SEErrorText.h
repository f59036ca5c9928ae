// The user-facing text of an error, as the schema editor shows it.
#pragma once

#include <string>

namespace Tolva {
namespace Support {
class ErrorException;
} // namespace Support

namespace LiveConnection {

class SEErrorText
{
public:
    // Finished text as it is; otherwise the message in the driver's locale
    // with its parameters filled in. Never throws: a message that cannot be
    // looked up gives the error's own description.
    static std::string Of(Support::ErrorException& in_error);
};

} // namespace LiveConnection
} // namespace Tolva
