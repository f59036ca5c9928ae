// The factory of a query: binds, optimises and materializes each parameter
// set's tree, and keeps the plan of a single set for the next execution.
#include "VAZAziruz/ETree/ETResultSetFactory.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/IParameterSource.h"
#include "DSI/IResults.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEOptimizer/AETolvaOptimizer.h"
#include "VAZAziruz/AETree/Statement/AEQuery.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/DSIExtQueryExecutor.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETTreeLog.h"
#include "VAZAziruz/ETree/Statement/ETQuery.h"
#include "VAZAziruz/Materializer/ETMaterializer.h"

#include <map>
#include <string>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_RESULT_SET_FACTORY_UNIT = "ETree/ETResultSetFactory";

// A parameter's value as a plan compares it: the default, NULL, or its bytes.
std::string PlanValueKey(const IParamSourceVector& in_inputs, tolva_uint16 in_number,
                         const PushedParamDataMap* in_pushedData)
{
    for (IParameterSource* source : in_inputs)
    {
        if ((nullptr == source) || (in_number != source->GetParameterNumber()))
        {
            continue;
        }
        if (source->IsInputDefaultValue())
        {
            return "D";
        }
        if (source->IsPushedValue())
        {
            const PushedParamDataMap::const_iterator pushed =
                (nullptr == in_pushedData) ? PushedParamDataMap::const_iterator() : in_pushedData->find(in_number);
            if ((nullptr == in_pushedData) || (in_pushedData->end() == pushed) || pushed->second.empty())
            {
                return "N";
            }
            const PushedParamData& data = pushed->second.front();
            return "V" + std::string(reinterpret_cast<const char*>(data.m_data.get()), data.m_length);
        }
        if (source->IsNull())
        {
            return "N";
        }
        tolva_uint32 length = 0;
        const void* bytes = source->GetInputData(length);
        return (nullptr == bytes) ? "N" : "V" + std::string(static_cast<const char*>(bytes), length);
    }
    return "-";
}

} // namespace

bool ETResultSetFactory::ParameterTyping::operator==(const ParameterTyping& in_other) const
{
    return (m_number == in_other.m_number) && (m_direction == in_other.m_direction) &&
           (m_sqlType == in_other.m_sqlType) && (m_isUnsigned == in_other.m_isUnsigned) &&
           (m_length == in_other.m_length) && (m_precision == in_other.m_precision) && (m_scale == in_other.m_scale) &&
           (m_intervalPrecision == in_other.m_intervalPrecision);
}

// The plan of the last single-set execution.
struct ETResultSetFactory::KeptPlan
{
    // The tree the plan was built from: a private clone, or the prepared
    // query itself (then not owned).
    std::shared_ptr<AEQuery> m_tree;
    // After the tree, so that it goes first: it refers to the tree's types.
    SharedPtr<ETQuery> m_query;
    std::vector<ETParameterData*> m_parameterDatas;
    // The values the optimiser read into the plan, by parameter number.
    std::map<tolva_uint16, std::string> m_readValues;
    tolva_uint64 m_schemaGeneration;
};

ETResultSetFactory::ETResultSetFactory(AEQuery& in_query, DSIExtExecutorContext& in_context,
                                       bool in_coalesceRowCounts, bool in_coalesceResultSets)
    : ETResultFactory(in_context, in_coalesceRowCounts, in_coalesceResultSets), m_aeQuery(in_query),
      m_bindingsChanged(false), m_hasETreeLog(false), m_plansBuilt(0), m_plansReused(0)
{
}

ETResultSetFactory::~ETResultSetFactory()
{
    m_kept.reset();
}

const IColumns* ETResultSetFactory::GetMetadataForPrepare()
{
    if (m_prepareColumns.IsNull())
    {
        m_prepareColumns = m_aeQuery.CreateResultSetColumns().Detach();
    }
    return m_prepareColumns.Get();
}

tolva_wstring ETResultSetFactory::GetETreeLog()
{
    if (m_kept)
    {
        return ETTreeLog::DumpToString(m_kept->m_query.Get());
    }
    if (!m_hasETreeLog)
    {
        SETHROW_INVALID_OPR(ET_RESULT_SET_FACTORY_UNIT, "GetETreeLog");
    }
    return m_lastETreeLog;
}

AutoPtr<ETResultFactory::Execution> ETResultSetFactory::Execute(size_t in_parameterSetCount,
                                                                bool in_haveBindingsChanged, DSIExtExecutionContext&)
{
    if (0 == in_parameterSetCount)
    {
        SETHROW_INVALID_ARG(ET_RESULT_SET_FACTORY_UNIT);
    }
    SetParameterSetCount(in_parameterSetCount);
    m_bindingsChanged = in_haveBindingsChanged;
    return AutoPtr<Execution>(new QueryExecution(*this, in_parameterSetCount));
}

AutoPtr<IResults> ETResultSetFactory::GetResults(AutoPtr<Execution> in_execution, IParameterSetStatusSet&)
{
    if (in_execution.IsNull())
    {
        SETHROW_INVALID_OPR(ET_RESULT_SET_FACTORY_UNIT, "GetResults");
    }
    QueryExecution* execution = static_cast<QueryExecution*>(in_execution.Get());
    return AutoPtr<IResults>(execution->TakeResult().Detach());
}

std::vector<ETResultSetFactory::ParameterTyping> ETResultSetFactory::TypingOf(const IParamSourceVector& in_inputs,
                                                                            const IParamSourceVector& in_outputs)
{
    std::vector<ParameterTyping> typing;
    for (const IParamSourceVector* sources : {&in_inputs, &in_outputs})
    {
        for (IParameterSource* source : *sources)
        {
            TOLVA_ASSERT(source);
            typing.push_back({source->GetParameterNumber(), source->GetParameterType(), source->GetSqlType(),
                              source->IsUnsigned(), source->GetLength(), source->GetPrecision(), source->GetScale(),
                              source->GetIntervalPrecision()});
        }
    }
    return typing;
}

bool ETResultSetFactory::CanReuse(const IParamSourceVector& in_inputs, const PushedParamDataMap* in_pushedData) const
{
    const DSIExtSqlDataEngine* engine = GetExecutorContext().GetDataEngineContext()->GetDataEngine();
    if (!m_kept || m_kept->m_query->IsOpen() || (m_kept->m_schemaGeneration != engine->GetSchemaGeneration()))
    {
        return false;
    }
    for (const auto& read : m_kept->m_readValues)
    {
        if (read.second != PlanValueKey(in_inputs, read.first, in_pushedData))
        {
            return false;
        }
    }
    return true;
}

AutoPtr<ETResultSet> ETResultSetFactory::BuildPlan(std::shared_ptr<AEQuery> in_tree, ETMaterializer& in_materializer,
                                                   const IParamSourceVector& in_inputs,
                                                   const PushedParamDataMap* in_pushedData, bool in_keep)
{
    AEQuery* tree = in_tree.get();
    std::map<tolva_uint16, std::string> readValues;
    {
        // What the optimiser reads of the values is in the plan.
        AEParameter::ValueReadRecorder reads;
        SetDataNeededAll(tree);
        // Every set's tree reads the same data-store tables: what a table
        // is handed for one set must hold for all of them, so the optimiser
        // is told how many sets the execution runs.
        AETolvaOptimizer(&GetExecutorContext(), GetParameterSetCount()).Optimize(tree);
        tree->Validate();
        SetDataNeededAll(tree);
        for (tolva_uint16 number : reads.GetRead())
        {
            readValues[number] = PlanValueKey(in_inputs, number, in_pushedData);
        }
    }
    if ((tree == &m_aeQuery) && !m_prepareColumns.IsNull())
    {
        // The optimiser may have replaced the nodes behind the columns.
        m_aeQuery.UpdateResultSetColumns(m_prepareColumns.Get());
    }

    AutoPtr<ETStatement> statement = in_materializer.Materialize(tree);
    ETQuery* query = statement->GetAsQuery();
    statement.Detach();
    SharedPtr<ETQuery> etQuery(query);
    LogETree(query);
    ++m_plansBuilt;
    if (in_keep)
    {
        m_kept.reset(new KeptPlan{in_tree, etQuery, CollectParameterDatas(*tree), std::move(readValues),
                                  GetExecutorContext().GetDataEngineContext()->GetDataEngine()->GetSchemaGeneration()});
    }
    else
    {
        m_lastETreeLog = ETTreeLog::DumpToString(query);
    }
    m_hasETreeLog = true;
    return AutoPtr<ETResultSet>(new ETResultSet(in_tree, etQuery));
}

ETResultSetFactory::QueryExecution::QueryExecution(ETResultSetFactory& in_factory, size_t in_parameterSetCount)
    : Execution(in_factory, in_parameterSetCount), m_owner(in_factory),
      m_result(new ETQueryResult(in_factory.CoalescesResultSets()))
{
}

ETResultSetFactory::QueryExecution::~QueryExecution()
{
}

void ETResultSetFactory::QueryExecution::ExecuteCurrentParameterSet(size_t in_parameterSet,
                                                                    const IParamSourceVector& in_inputs,
                                                                    const IParamSourceVector& in_outputs,
                                                                    const PushedParamDataMap* in_pushedData)
{
    TOLVA_ASSERT_AS(in_parameterSet, "in_currentParameterSet");
    ETResultSetFactory& factory = m_owner;
    const bool executedOnce = factory.IsExecutedOnce();
    const bool single = 1 == GetParameterSetCount();
    std::vector<ParameterTyping> typing = TypingOf(in_inputs, in_outputs);
    const bool typingChanged = executedOnce && !(typing == factory.m_lastTyping);
    if (single && !typingChanged && factory.CanReuse(in_inputs, in_pushedData))
    {
        factory.UpdateParameters(in_inputs, in_outputs, in_pushedData, false, true, factory.m_aeQuery);
        RebindParameterValues(factory.m_kept->m_parameterDatas, in_inputs, in_pushedData);
        m_result->AddResult(AutoPtr<ETResultSet>(new ETResultSet(factory.m_kept->m_tree, factory.m_kept->m_query)),
                            in_parameterSet);
        ++factory.m_plansReused;
        return;
    }
    // The kept plan goes before its tree may be reset under it.
    factory.m_kept.reset();
    // The typing follows the bindings: checked and derived on the first
    // execution, and again for every parameter once a binding changed.
    factory.m_lastTyping = std::move(typing);
    const bool retype = !executedOnce || factory.m_bindingsChanged || typingChanged;
    factory.UpdateParameters(in_inputs, in_outputs, in_pushedData, retype, executedOnce && !typingChanged,
                             factory.m_aeQuery);

    // A private copy when another set or execution may still read the tree
    // this set builds from its parameter values.
    std::shared_ptr<AEQuery> tree;
    if (!factory.IsDirectExecute() && (factory.HasParameters() || (GetParameterSetCount() > 1)))
    {
        tree.reset(factory.m_aeQuery.Clone());
    }
    else
    {
        factory.m_aeQuery.Reset();
        // The prepared query is the executor's: the plan only borrows it.
        tree = std::shared_ptr<AEQuery>(&factory.m_aeQuery, [](AEQuery*) {});
    }
    if (m_materializer.IsNull())
    {
        m_materializer = factory.GetExecutorContext().GetExecutor()->CreateMaterializer();
    }
    m_result->AddResult(factory.BuildPlan(tree, *m_materializer, in_inputs, in_pushedData, single),
                        in_parameterSet);
    factory.SetExecutedOnce();
}
