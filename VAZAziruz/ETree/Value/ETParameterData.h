// The value of one dynamic parameter for the current execution, shared by
// the algebraic statement and every parameter node of that parameter: the
// input bytes (in the representation of the parameter's SQL type) or NULL,
// whether the parameter takes its default, and where an output value goes.
// Only a real change of the value, its NULL state or the default flag marks
// the registered listeners, so caches that do not depend on a changed
// parameter are kept.
#pragma once

#include "Support/AutoArrayPtr.h"
#include "Support/UnsafeSharedObject.h"
#include "VAZAziruz/ETree/ETDataRequest.h"

#include <vector>

namespace Tolva {
namespace Support {
class SqlData;
} // namespace Support

namespace VAZAziruz {

class ETCacheInvalidationListener;

class ETParameterData : public Support::UnsafeSharedObject
{
public:
    // Copies the bytes; null data is NULL. The output holder is borrowed.
    ETParameterData(const void* in_data, tolva_uint32 in_length, bool in_isDefault, Support::SqlData* in_outputData);

    // Stores the value for the next execution (null: NULL) and leaves the
    // default mode.
    void SetInputData(const void* in_data, tolva_uint32 in_length);
    void SetIsDefaultValue(bool in_isDefault);
    bool IsDefaultValue() const { return m_isDefaultValue; }
    bool IsNull() const { return m_valueIsNull; }
    // Null when the parameter takes no output.
    Support::SqlData* GetOutputData() const { return m_outputData; }
    // A null listener throws SEInvalidArgumentException; one registered
    // already is not added again. Borrowed.
    void RegisterCacheInvalidationListener(ETCacheInvalidationListener* in_listener);
    // The stored bytes as they are: piecewise for binary and character
    // targets, whole for the others. In default mode there is no value to
    // read, and a fixed-size target of another size is another type:
    // SEInvalidOperationException naming RetrieveData.
    bool RetrieveData(ETDataRequest& io_request);

private:
    ~ETParameterData() override;

    void StoreNewBuffer(const void* in_data, tolva_uint32 in_length);
    void InvalidateListeners();

    Support::AutoArrayPtr<tolva_byte> m_inputData;
    tolva_uint32 m_inputLength;
    bool m_valueIsNull;
    Support::SqlData* m_outputData;
    bool m_isDefaultValue;
    std::vector<ETCacheInvalidationListener*> m_listeners;
};

} // namespace VAZAziruz
} // namespace Tolva
