// A statement's results in order, each with the number of the parameter set
// that produced it (0: tied to none), walked with a current position that
// starts on the first result.
#pragma once

#include "DSI/IResult.h"
#include "DSI/IResults.h"
#include "Support/AutoPtr.h"

#include <memory>
#include <vector>

namespace Tolva {
namespace DSI {

class DSIResults : public IResults
{
public:
    class Record
    {
    public:
        // in_result must be given.
        Record(AutoPtr<IResult> in_result, tolva_unsigned_native in_parameterSet);

        const AutoPtr<IResult> Result;
        // 1-based; 0 when the result is not tied to a parameter set.
        const tolva_unsigned_native ParameterSet;
    };

    DSIResults();
    explicit DSIResults(tolva_unsigned_native in_reserved);
    // Take the results or records over; the vector is left empty.
    explicit DSIResults(std::vector<IResult*>& io_results);
    explicit DSIResults(std::vector<Record*>& io_records);
    ~DSIResults() override;

    void AddResult(IResult* in_result);
    void AddResult(AutoPtr<IResult> in_result, tolva_unsigned_native in_parameterSet);
    void AddResults(std::vector<IResult*>& io_results);
    void AddResults(std::vector<Record*>& io_records);
    // Deletes the record at in_index and closes the gap; the position stays.
    void EraseResult(tolva_unsigned_native in_index);
    // Deletes all; the position goes back to 0.
    void Clear();

    // Borrowed; null past the end.
    IResult* GetCurrentResult() override;
    // True when the current result is tied to a parameter set.
    bool GetSourceParameterSet(tolva_unsigned_native& out_paramSet) override;
    tolva_uint16 GetResultsCount() override;
    bool Next() override;
    void Reset() override;

private:
    DSIResults(const DSIResults&) = delete;
    DSIResults& operator=(const DSIResults&) = delete;

    std::vector<std::unique_ptr<Record>> m_results;
    tolva_unsigned_native m_pos;
};

} // namespace DSI
} // namespace Tolva
