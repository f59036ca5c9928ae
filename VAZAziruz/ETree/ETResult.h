// The base of the engine's single results: the casts to the three result
// kinds refuse unless the class is of that kind, and the DSI operations a
// result may leave alone have their quiet defaults.
#pragma once

#include "DSI/IResult.h"

namespace Tolva {
namespace VAZAziruz {

class ETResultSet;

class ETResult : public DSI::IResult
{
public:
    // SEInvalidOperationException naming BulkFetch.
    tolva_unsigned_native BulkFetch(tolva_unsigned_native in_rowsetSize,
                                    const std::vector<DSI::IBulkProcessor*>& in_bulkProcessors) override;
    void SetDataNeeded(tolva_uint16, bool) override {}
    bool GetDataNeeded(tolva_uint16) override { return true; }
    bool IsBulkFetchSupported(std::set<unsigned int>&) override { return false; }
    void SetFetchRowsetSize(tolva_unsigned_native) override {}

    // Each throws SEInvalidOperationException naming itself unless the
    // result is of that kind.
    virtual DSI::IResult* GetAsProcedureResult();
    virtual ETResultSet* GetAsResultSet();
    virtual DSI::IResult* GetAsRowCountResult();
};

} // namespace VAZAziruz
} // namespace Tolva
