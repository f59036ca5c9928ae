// A conversion listener of a bulk conversion: one result per row, the row
// read from a counter the converting loop advances.
#pragma once

#include "Support/TolvaTypes.h"
#include "Support/TypedDataWrapper/IConversionListener.h"

namespace Tolva {
namespace Support {

class IBulkConversionListener : public IConversionListener
{
public:
    virtual tolva_unsigned_native& GetRowNumberSource() = 0;
    virtual void RegisterRowNumberSource(tolva_unsigned_native& in_source) = 0;
};

} // namespace Support
} // namespace Tolva
