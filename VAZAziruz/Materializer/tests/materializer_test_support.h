// What the materializer's tests share: the data-engine tests' driver,
// connection and statement, a data engine over in-memory tables, a query
// executor whose context the execution side reads, and parameter sets to
// execute a prepared statement with.
#pragma once

#include "engine_test_support.h"

#include "DSI/IParameterSet.h"
#include "DSI/IParameterSource.h"
#include "DSI/IParameterSetIter.h"
#include "DSI/IParameterSetStatusSet.h"
#include "Support/tests/recording_listener.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/DSIExtQueryExecutor.h"

#include <functional>

#include <gtest/gtest.h>

namespace MaterializerTest {

using namespace EngineTest;
using namespace Tolva::VAZAziruz;

// A statement's data engine and an executor with its context; the executor
// holds no statement of its own.
struct MaterializerObjects
{
    // in_setUp sees the data engine before its context is made, for the
    // properties the context reads once.
    explicit MaterializerObjects(const std::function<void(EngineTestDataEngine&)>& in_setUp = nullptr);
    ~MaterializerObjects();

    DSIExtExecutorContext& Context() { return *m_executor->GetContext(); }
    DSIExtDataEngineContext& EngineContext() { return *m_engine->GetContext(); }

    EngineTestObjects m_objects;
    AutoPtr<EngineTestDataEngine> m_engine;
    AutoPtr<DSIExtQueryExecutor> m_executor;
    SupportTest::RecordingWarningListener m_warnings;
};

// N parameter sets over the same sources: as the application's buffers do,
// a source reads the set the iterator stands on (GetPosition, from 1).
class TestParameterSets : public IParameterSet, public IParameterSetIter
{
public:
    explicit TestParameterSets(size_t in_count, IParamSourceVector in_sources = IParamSourceVector())
        : m_count(in_count), m_sources(std::move(in_sources))
    {
    }

    void GetParamSources(IParamSourceVector& out_paramSources) override { out_paramSources = m_sources; }
    tolva_uint16 GetTotalNumParams() override { return static_cast<tolva_uint16>(m_sources.size()); }
    const size_t& GetPosition() const { return m_position; }
    bool Next() override { return ++m_position <= m_count; }
    IParameterSet* GetParameterSet() override { return this; }
    tolva_unsigned_native GetParameterSetIndex() override { return m_position; }
    tolva_unsigned_native GetParameterSetCount() override { return m_count; }
    bool IsEmpty() override { return 0 == m_count; }

private:
    size_t m_count;
    IParamSourceVector m_sources;
    size_t m_position = 0;
};

// Statuses by 1-based set.
class TestStatuses : public IParameterSetStatusSet
{
public:
    explicit TestStatuses(size_t in_count) : m_statuses(in_count, DSI_PARAMSET_UNUSED) {}

    DSIParamSetStatus GetStatus(tolva_unsigned_native in_index) override { return m_statuses.at(in_index - 1); }
    void SetStatus(tolva_unsigned_native in_index, DSIParamSetStatus in_status) override
    {
        DSIParamSetStatus& status = m_statuses.at(in_index - 1);
        if (DSI_PARAMSET_ERROR != status)
        {
            status = in_status;
        }
    }
    tolva_unsigned_native GetStatusSetCount() override { return m_statuses.size(); }
    bool IsEmpty() override { return m_statuses.empty(); }

    std::vector<DSIParamSetStatus> m_statuses;
};

// The SQLSTATE of the last error posted; empty when none was.
inline std::string LastErrorState(const SupportTest::RecordingWarningListener& in_listener)
{
    for (auto post = in_listener.m_posts.rbegin(); post != in_listener.m_posts.rend(); ++post)
    {
        if (post->m_isError)
        {
            return post->m_sqlState;
        }
    }
    return std::string();
}

} // namespace MaterializerTest
