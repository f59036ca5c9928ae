// A value expression of the execution tree, as the engine framework reads
// it: it fills a requested value, and a parameter or conversion node shows
// itself as one so that procedures can write output values back.
#pragma once

#include "VAZAziruz/ETree/ETDataRequest.h"

namespace Tolva {
namespace VAZAziruz {

class ETConvert;
class ETParameter;

class ETValueExpr
{
public:
    virtual ~ETValueExpr() {}

    // Fills the request's holder; true while more of the value remains.
    virtual bool RetrieveData(ETDataRequest& io_request) = 0;
    // Null unless the node is of that kind.
    virtual ETParameter* GetAsParameter() { return nullptr; }
    virtual ETConvert* GetAsConversion() { return nullptr; }
};

} // namespace VAZAziruz
} // namespace Tolva
