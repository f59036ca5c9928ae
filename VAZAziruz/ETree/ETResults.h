// The results of one execution: the result lists of its parameter sets,
// walked as one list.
#pragma once

#include "DSI/IResults.h"
#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"

namespace Tolva {
namespace VAZAziruz {

class ETResults : public DSI::IResults
{
public:
    ETResults() : m_list(0) {}

    // Appended after the results already held.
    void AddResults(Support::AutoPtr<DSI::IResults> in_results);

    // Borrowed; null past the end.
    DSI::IResult* GetCurrentResult() override;
    bool GetSourceParameterSet(tolva_unsigned_native& out_paramSet) override;
    tolva_uint16 GetResultsCount() override;
    bool Next() override;
    // Back to the first result.
    void Reset() override;

private:
    // Moves to the first list from m_list on that holds a result.
    void SkipEmptyLists();

    Support::AutoVector<DSI::IResults> m_lists;
    size_t m_list;
};

} // namespace VAZAziruz
} // namespace Tolva
