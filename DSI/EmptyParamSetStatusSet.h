// The status of the one empty parameter set of a batch text (index 1).
#pragma once

#include "DSI/IParameterSetStatusSet.h"

namespace Tolva {
namespace DSI {

class EmptyParamSetStatusSet : public IParameterSetStatusSet
{
public:
    explicit EmptyParamSetStatusSet(DSIParamSetStatus in_status) : m_status(in_status) {}

    DSIParamSetStatus GetStatus(tolva_unsigned_native in_statusIndex) override;
    void SetStatus(tolva_unsigned_native in_statusIndex, DSIParamSetStatus in_status) override;
    tolva_unsigned_native GetStatusSetCount() override { return 1; }
    bool IsEmpty() override { return false; }

private:
    DSIParamSetStatus m_status;
};

} // namespace DSI
} // namespace Tolva
