// A data store's own scalar function, found by name and argument count; the
// engine's tree calls it through the operations below.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/UnsafeSharedObject.h"
#include "VAZAziruz/DSIExt/DSIExtInputParameterValue.h"

#include <vector>

namespace Tolva {
namespace Support {
class SqlData;
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class DSIExtScalarFunction : public Support::UnsafeSharedObject
{
public:
    // Computes the value of the current row from the inputs, which read
    // their arguments on demand.
    virtual void Execute(std::vector<DSIExtInputParameterValue>& io_inputs) = 0;
    virtual void GetName(Support::tolva_wstring& out_name) const = 0;
    // One declared type per argument, in order (borrowed).
    virtual const std::vector<Support::SqlTypeMetadata*>& GetInputMetadata() const = 0;
    virtual Support::SqlTypeMetadata* GetOutputMetadata() = 0;
    // The computed value, or its piece from in_offset of at most in_maxSize
    // bytes (-1 for all); true while more remains.
    virtual bool RetrieveData(Support::SqlData* io_data, tolva_signed_native in_offset,
                              tolva_signed_native in_maxSize) = 0;

protected:
    ~DSIExtScalarFunction() override {}
};

} // namespace VAZAziruz
} // namespace Tolva
