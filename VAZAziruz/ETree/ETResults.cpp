// The results of one execution: the result lists of its parameter sets, walked as one list.
#include "VAZAziruz/ETree/ETResults.h"

#include <limits>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Chains several result lists into one sequence, with m_list as the index of the current list.
// Next uses up that list before entering a later one, and Reset starts again at the first; both
// pass over lists without a result. AddResults takes ownership and leaves the position alone.
void ETResults::AddResults(AutoPtr<IResults> in_results)
{
    if (!in_results.IsNull())
    {
        m_lists.push_back(in_results.Detach());
    }
}

IResult* ETResults::GetCurrentResult()
{
    return (m_list < m_lists.size()) ? m_lists[m_list]->GetCurrentResult() : nullptr;
}

bool ETResults::GetSourceParameterSet(tolva_unsigned_native& out_paramSet)
{
    return (m_list < m_lists.size()) && m_lists[m_list]->GetSourceParameterSet(out_paramSet);
}

tolva_uint16 ETResults::GetResultsCount()
{
    size_t count = 0;
    for (size_t i = 0; i < m_lists.size(); ++i)
    {
        count += m_lists[i]->GetResultsCount();
    }
    // Clamped before the cast, which would otherwise wrap: 70000 results give 65535, not 4464.
    return static_cast<tolva_uint16>(std::min<size_t>(count, std::numeric_limits<tolva_uint16>::max()));
}

bool ETResults::Next()
{
    if (m_list >= m_lists.size())
    {
        return false;
    }
    if (m_lists[m_list]->Next())
    {
        return true;
    }
    ++m_list;
    if (m_list < m_lists.size())
    {
        m_lists[m_list]->Reset();
    }
    SkipEmptyLists();
    return m_list < m_lists.size();
}

void ETResults::Reset()
{
    m_list = 0;
    if (!m_lists.empty())
    {
        m_lists[0]->Reset();
    }
    SkipEmptyLists();
}

void ETResults::SkipEmptyLists()
{
    // With lists of 2, 0 and 1 results, leaving the first resets the second, finds it empty here,
    // and stops on the third.
    while ((m_list < m_lists.size()) && (nullptr == m_lists[m_list]->GetCurrentResult()))
    {
        ++m_list;
        if (m_list < m_lists.size())
        {
            m_lists[m_list]->Reset();
        }
    }
}
