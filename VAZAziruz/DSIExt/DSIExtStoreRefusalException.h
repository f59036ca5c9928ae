// Thrown by a data store's result set whose server refused to run the
// operation the store had taken over, before the result gave a row: the
// engine may compute the operation itself (AETable's fallback). It carries
// the server's own diagnostic, which is what an application sees where the
// engine cannot step in.
#pragma once

#include "Support/Exceptions/ErrorException.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtStoreRefusalException : public Support::ErrorException
{
public:
    explicit DSIExtStoreRefusalException(const Support::ErrorException& in_serverError)
        : Support::ErrorException(in_serverError)
    {
    }
};

} // namespace VAZAziruz
} // namespace Tolva
