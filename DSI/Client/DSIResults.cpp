// A statement's results in order, each with the number of the parameter set that produced it (0: tied to none).
#include "DSI/Client/DSIResults.h"

#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

// Owns a list of records, each pairing a result with its parameter set number, and walks it with
// one index. The index runs from 0 to the number of records, where the last value means past the
// end and no current result. Callers read the current result first and call Next afterwards, since
// the walk already starts on a result. Adding leaves the index alone.
DSIResults::Record::Record(AutoPtr<IResult> in_result, tolva_unsigned_native in_parameterSet)
    : Result(in_result), ParameterSet(in_parameterSet)
{
    TOLVA_ASSERT(!Result.IsNull());
}

DSIResults::DSIResults() : m_pos(0)
{
}

DSIResults::DSIResults(tolva_unsigned_native in_reserved) : m_pos(0)
{
    // Sets capacity only; the list still starts empty.
    m_results.reserve(in_reserved);
}

DSIResults::DSIResults(std::vector<IResult*>& io_results) : m_pos(0)
{
    AddResults(io_results);
}

DSIResults::DSIResults(std::vector<Record*>& io_records) : m_pos(0)
{
    AddResults(io_records);
}

DSIResults::~DSIResults()
{
}

void DSIResults::AddResult(IResult* in_result)
{
    // A null result is caught by the assertion in Record.
    AddResult(AutoPtr<IResult>(in_result), 0);
}

void DSIResults::AddResult(AutoPtr<IResult> in_result, tolva_unsigned_native in_parameterSet)
{
    // The record is held by a unique_ptr before the vector grows, so a failed push_back frees it
    // together with its result.
    std::unique_ptr<Record> record(new Record(in_result, in_parameterSet));
    m_results.push_back(std::move(record));
}

void DSIResults::AddResults(std::vector<IResult*>& io_results)
{
    std::vector<IResult*> results;
    results.swap(io_results);
    // Each is owned from here on, also when a later one cannot be added.
    for (size_t i = 0; i < results.size(); ++i)
    {
        AutoPtr<IResult> result(results[i]);
        results[i] = nullptr;
        AddResult(result, 0);
    }
}

// Records go in as they are and keep their parameter set numbers, whereas bare results get 0.
void DSIResults::AddResults(std::vector<Record*>& io_records)
{
    std::vector<Record*> records;
    records.swap(io_records);
    for (size_t i = 0; i < records.size(); ++i)
    {
        std::unique_ptr<Record> record(records[i]);
        records[i] = nullptr;
        m_results.push_back(std::move(record));
    }
}

// An index past the end is ignored. Because the position stays, erasing ahead of it changes the
// current result: with A, B, C and position 1 on B, erasing index 0 leaves B, C with the position
// on C.
void DSIResults::EraseResult(tolva_unsigned_native in_index)
{
    if (in_index < m_results.size())
    {
        m_results.erase(m_results.begin() + static_cast<std::ptrdiff_t>(in_index));
    }
}

void DSIResults::Clear()
{
    m_results.clear();
    m_pos = 0;
}

IResult* DSIResults::GetCurrentResult()
{
    return (m_pos < m_results.size()) ? m_results[m_pos]->Result.Get() : nullptr;
}

bool DSIResults::GetSourceParameterSet(tolva_unsigned_native& out_paramSet)
{
    if (m_pos >= m_results.size())
    {
        return false;
    }
    // Written even when it is 0 and the answer is false; past the end it is left untouched.
    out_paramSet = m_results[m_pos]->ParameterSet;
    return 0 != out_paramSet;
}

tolva_uint16 DSIResults::GetResultsCount()
{
    return static_cast<tolva_uint16>(m_results.size());
}

// With two results the first call moves to 1 and returns true, the second moves to 2 and returns
// false, and further calls stay at 2. A result added then lands at index 2 and becomes the current
// one.
bool DSIResults::Next()
{
    if (m_pos >= m_results.size())
    {
        return false;
    }
    ++m_pos;
    return m_pos < m_results.size();
}

void DSIResults::Reset()
{
    m_pos = 0;
}

} // namespace DSI
} // namespace Tolva
