// The SQL engine's data engine for one statement.
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"

#include "DSI/DSIPropertyUtilities.h"
#include "DSI/Client/DSIClientErrors.h"
#include "DSI/Exceptions/DSIExceptionUtilities.h"
#include "DSI/IStatement.h"
#include "DSI/ITableTemplate.h"
#include "Support/ILogger.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEAetBuilder.h"
#include "VAZAziruz/AETree/AEGraphVizLog.h"
#include "VAZAziruz/AETree/AETreeLog.h"
#include "VAZAziruz/AETree/Statement/AEStatements.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/DSIExt/DSIExtAggregateFunction.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/DSIExtMetadataHelper.h"
#include "VAZAziruz/DSIExt/DSIExtNativeResultSet.h"
#include "VAZAziruz/DSIExt/DSIExtNativeValueExpression.h"
#include "VAZAziruz/DSIExt/DSIExtOperationHandlerFactory.h"
#include "VAZAziruz/DSIExt/DSIExtParserConnection.h"
#include "VAZAziruz/DSIExt/DSIExtPassdownInformation.h"
#include "VAZAziruz/DSIExt/DSIExtProcedure.h"
#include "VAZAziruz/DSIExt/DSIExtQueryExecutor.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"
#include "VAZAziruz/DSIExt/DSIExtScalarFunction.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/DSIExt/TableSpecification.h"
#include "VAZAziruz/Parser/PSParseTreeLog.h"
#include "VAZAziruz/Parser/PSParser.h"
#include "VAZAziruz/Parser/PSChainBalancer.h"
#include "VAZAziruz/Parser/PSTreeDepth.h"
#include "VAZAziruz/Parser/PSRootParseNode.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Parse-tree levels the recursive stages are given: one per operand of a
// long chain, so 3,000 stays within a few megabytes of any thread's stack.
const tolva_size_t DSIEXT_MAX_STATEMENT_DEPTH = 3000;

// The map holds plain pointers, which its own destructor would not free, so the values are deleted
// before the map.
void DeletePropertyMap(DSIExtDataEnginePropertyMap* in_map)
{
    DSIPropertyUtilities::DeletePropertyValues(*in_map);
    delete in_map;
}

// Binds the deleter when the map is created, so whichever holder lets go last, an engine or a
// context, frees the values as well.
DSIExtSharedPropertyMap NewPropertyMap()
{
    return DSIExtSharedPropertyMap(new DSIExtDataEnginePropertyMap(), DeletePropertyMap);
}

// Takes in_value over in place of the key's value.
void PutPropertyValue(DSIExtDataEnginePropertyMap& io_map, DSIExtDataEnginePropertyKey in_key, AttributeData* in_value)
{
    // Owns the value while the slot is looked up: inserting a new key can throw, and the value is
    // then freed instead of leaked.
    AutoPtr<AttributeData> value(in_value);
    // A new key starts with a null slot, for which the delete below does nothing.
    AttributeData*& slot = io_map[in_key];
    delete slot;
    slot = value.Detach();
}

} // namespace

// Without defaults the map starts empty, and GetProperty throws for a key until something has set
// it.
DSIExtSqlDataEngine::DSIExtSqlDataEngine(IStatement* in_statement, bool in_setDefaults)
    : DSIDataEngine(CheckedEngineStatement(in_statement)), m_properties(NewPropertyMap())
{
    if (in_setDefaults)
    {
        SetDefaultPropertyValues();
    }
}

// A function because the check has to happen inside the initialiser list, before the base class
// receives the pointer.
IStatement* DSIExtSqlDataEngine::CheckedEngineStatement(IStatement* in_statement)
{
    if (nullptr == in_statement)
    {
        SETHROW_INVALID_ARG("DSIExt/DSIExtSqlDataEngine");
    }
    return in_statement;
}

// The contexts go first, since they were made with a pointer to this engine and may share its
// properties.
DSIExtSqlDataEngine::~DSIExtSqlDataEngine()
{
    m_context.Reset();
    m_spareContext.Reset();
    m_properties.reset();
}

void DSIExtSqlDataEngine::SetDefaultPropertyValues()
{
    // Built once, on first use, and then shared by the engines that take defaults. The static's
    // own reference keeps the count above one while an engine uses the map, so SetProperty copies
    // it and never changes the defaults themselves.
    static const DSIExtSharedPropertyMap s_defaults = MakeDefaultProperties({});
    UseProperties(s_defaults);
}

// Takes over the override values. When a key is given twice, the later value replaces and deletes
// the earlier one.
DSIExtSharedPropertyMap DSIExtSqlDataEngine::MakeDefaultProperties(
    const std::vector<std::pair<DSIExtDataEnginePropertyKey, AttributeData*>>& in_overrides)
{
    DSIExtSharedPropertyMap properties = NewPropertyMap();
    for (const auto& entry : in_overrides)
    {
        PutPropertyValue(*properties, entry.first, entry.second);
    }
    for (DSIExtDataEnginePropertyKey key : GetAllDataEngineProperties())
    {
        AttributeData*& slot = (*properties)[key];
        // Defaults fill only what the overrides left empty, and a null override counts as empty. A
        // default that is overridden is therefore never created.
        if (nullptr == slot)
        {
            slot = MakeDefaultDataEnginePropertyValue(key);
        }
    }
    return properties;
}

// The value still belongs to the map. Setting the same key again may delete it, so a caller should
// not keep the pointer across SetProperty.
const AttributeData* DSIExtSqlDataEngine::GetProperty(DSIExtDataEnginePropertyKey in_key)
{
    DSIExtDataEnginePropertyMap::const_iterator found = m_properties->find(in_key);
    if (m_properties->end() == found)
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_DATAENGINE_PROP),
                                        std::vector<tolva_wstring>(1, NumberConverter::ConvertInt32ToWString(in_key))));
    }
    return found->second;
}

// SetProperty may switch the engine to a copy, so a reference taken before such a call may no
// longer show the current values.
const DSIExtDataEnginePropertyMap& DSIExtSqlDataEngine::GetPropertyMap()
{
    return *m_properties;
}

void DSIExtSqlDataEngine::SetProperty(DSIExtDataEnginePropertyKey in_key, AttributeData* in_value)
{
    // Taken over first, so that the value is freed if copying the map below fails.
    AutoPtr<AttributeData> value(in_value);
    // Copy on write: with a count of 2, one of them a context's, the engine moves to its own clone
    // and the context keeps the old values. With a count of 1 the map is changed in place.
    if (1 != m_properties.use_count())
    {
        // Shared with a context or other engines: they keep what they saw.
        DSIExtSharedPropertyMap copy = NewPropertyMap();
        DSIPropertyUtilities::ClonePropertyValues(*m_properties, *copy);
        m_properties = copy;
    }
    PutPropertyValue(*m_properties, in_key, value.Detach());
}

// Drops the current query's context but may keep it as a spare, which saves GetContext from
// building a new one for the next query.
bool DSIExtSqlDataEngine::ForgetQuery()
{
    // Whoever still holds the old context keeps it; it names this engine,
    // which lives on.
    m_spareContext.Reset();
    if (!m_context.IsNull() && m_context->CanServeAnotherQuery(m_properties))
    {
        m_spareContext = m_context;
    }
    m_context.Reset();
    ClearDirectExecute();
    return true;
}

// The context is made on first need and stays the same until ForgetQuery. The returned pointer
// remains owned by the engine.
DSIExtDataEngineContext* DSIExtSqlDataEngine::GetContext()
{
    if (m_context.IsNull())
    {
        // The spare is taken out of its member before the test, so it is offered only once; if it
        // does not fit, this local handle lets it go.
        SharedPtr<DSIExtDataEngineContext> spare(m_spareContext);
        m_spareContext.Reset();
        // Asked again although ForgetQuery already did, because SetProperty may have changed the
        // properties in between.
        if (!spare.IsNull() && spare->CanServeAnotherQuery(m_properties))
        {
            // Its copies of the properties are current: only the query's
            // own state starts anew.
            spare->StartAnotherQuery();
            m_context = spare;
        }
        else
        {
            m_context = new DSIExtDataEngineContext(GetStatement(), this);
        }
    }
    return m_context.Get();
}

// Text becomes a parse tree, then an algebra tree, then an executor, which the caller owns. The
// depth is checked between the first two, and a failure at any stage leaves the context without
// parameters of the failed text.
IQueryExecutor* DSIExtSqlDataEngine::Prepare(const tolva_wstring& in_sqlQuery)
{
    const bool skipLimitChecks = DSIExtIsPropertySet(GetProperty(DSIEXT_DATAENGINE_PROP_SKIP_KEYWORD_CHECK));
    // Dynamic parameters register with the context while the tree is built;
    // those of an earlier text belong to a tree that is gone, also when this
    // text does not parse.
    DSIExtDataEngineContext* context = GetContext();
    context->ClearParameters();
    DSIExtParserConnection parserConnection(*GetStatement()->GetParentConnection());
    AutoPtr<PSRootParseNode> root(PSParser().Parse(&parserConnection, in_sqlQuery, skipLimitChecks));
    if (root.IsNull())
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_OPT_FEAT_NOT_IMPL)));
    }
    // Called before the chains are rebalanced, so a logged parse tree has the shape the parser
    // gave it.
    OnSqlParsed(in_sqlQuery, *root);
    // The tree builder, the optimiser and the operators recurse once per
    // level: a long AND or OR chain is made shallow, and a statement that
    // still nests deeper is refused here, before any of them runs out of
    // stack.
    if (PSChainBalancer::MayHoldChain(static_cast<tolva_size_t>(in_sqlQuery.GetLength())))
    {
        // Has to come before the depth is measured: a chain of 5,000 AND operands, at one level
        // each, would otherwise exceed the limit of 3,000 by itself.
        PSChainBalancer::Balance(root->GetRootNode());
    }
    // Exactly 3,000 levels are accepted and 3,001 are refused.
    if (PSTreeDepth::Measure(root->GetRootNode(), DSIEXT_MAX_STATEMENT_DEPTH) > DSIEXT_MAX_STATEMENT_DEPTH)
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_STATEMENT_TOO_DEEPLY_NESTED),
                                        std::vector<tolva_wstring>{
                                            tolva_wstring(std::to_string(DSIEXT_MAX_STATEMENT_DEPTH))}));
    }
    try
    {
        AutoPtr<AEStatement> statement(AEAetBuilder::Build(root->GetRootNode(), this));
        // Each marker settles its type from where it stands, for the
        // parameter descriptions of the prepared statement.
        for (AEParameter* parameter : context->GetNonDefaultParameters())
        {
            // Called for its effect, so the result is dropped.
            parameter->GetMetadata();
        }
        // Looked up with find and not GetProperty, so that a missing or null mask means no logging
        // instead of an error.
        DSIExtDataEnginePropertyMap::const_iterator mask = m_properties->find(DSIEXT_DATAENGINE_PROP_AETREE_LOG_MASK);
        const tolva_uint32 logMask =
            ((m_properties->end() != mask) && (nullptr != mask->second)) ? mask->second->GetUInt32Value() : 0;
        if (0 != (logMask & DSIEXT_AETREE_LOG_PRE_OPTIMIZE))
        {
            AETreeLog log(tolva_wstring(L"AETree.log"));
            log.DumpToLog(statement.Get());
            // The graph is an addition to the tree log: its bit has no effect unless the
            // pre-optimise bit is set too.
            if (0 != (logMask & DSIEXT_AETREE_LOG_GRAPHVIZ))
            {
                AEGraphVizLog graph(tolva_wstring(L"AETreePreOptimize.gv"));
                graph.DumpToLog(statement.Get());
            }
        }
        AutoPtr<AEStatements> statements(new AEStatements());
        statements->AddStatement(statement);
        // Stays inside the try block, so that a failure while the executor is made or its results
        // are prepared also clears the parameters.
        return CreateQueryExecutor(statements);
    }
    catch (...)
    {
        // The parameters registered belong to the tree the failure freed.
        context->ClearParameters();
        // Rethrows the same exception, so the caller sees the original error.
        throw;
    }
}

// The default only writes the parse tree to a log, and only when the property asks for it. The
// tree arrives as a modifiable reference, and Prepare goes on with it afterwards.
void DSIExtSqlDataEngine::OnSqlParsed(const tolva_wstring&, PSRootParseNode& in_root)
{
    if (!DSIExtIsPropertySet(GetProperty(DSIEXT_DATAENGINE_PROP_PARSE_TREE_LOG)))
    {
        return;
    }
    PSParseTreeLog log(tolva_wstring(L"ParseTree.log"));
    log.LogTrace("Tolva::VAZAziruz", "DSIExtSqlDataEngine", "OnSqlParsed",
                 "ParseTree ==========================================================");
    log.DumpParseTreeToLog(in_root.GetRootNode());
}

IQueryExecutor* DSIExtSqlDataEngine::CreateQueryExecutor(AutoPtr<AEStatements> in_statements)
{
    // A shared handle and not the bare pointer, so the executor can keep the context after
    // ForgetQuery has dropped it from the engine.
    SharedPtr<DSIExtDataEngineContext> context(GetContext());
    AutoPtr<DSIExtQueryExecutor> executor(new DSIExtQueryExecutor(in_statements, context, GetStatement()->GetLog()));
    // Done while the AutoPtr still owns the executor, so an exception here frees it; only a
    // prepared executor is detached and passed to the caller.
    executor->PrepareResults();
    return executor.Detach();
}

void DSIExtSqlDataEngine::OnBeginExecution(IExecutionContext&)
{
}

void DSIExtSqlDataEngine::OnExecutionComplete()
{
}

// This engine has no way to create or drop tables by itself, so this method and the two after it
// throw until a derived engine overrides them.
AutoPtr<ITableTemplate> DSIExtSqlDataEngine::BeginCreateTable(SharedPtr<TableSpecification>)
{
    DSIClientErrors::ThrowFuncNotSupported();
}

void DSIExtSqlDataEngine::CreateTable(SharedPtr<TableSpecification>)
{
    DSIClientErrors::ThrowFuncNotSupported();
}

void DSIExtSqlDataEngine::DropTable(const tolva_wstring&, const tolva_wstring&, const tolva_wstring&,
                                    DSIExtTableDropOption)
{
    DSIClientErrors::ThrowFuncNotSupported();
}

bool DSIExtSqlDataEngine::DoesTableExist(const tolva_wstring& in_catalog, const tolva_wstring& in_schema,
                                         const tolva_wstring& in_table)
{
    ILogger* log = GetLog();
    if (nullptr != log)
    {
        log->LogFunctionEntrance("Tolva::VAZAziruz", "DSIExtSqlDataEngine", "DoesTableExist");
    }
    // Existence is tested by really opening the table read-only and letting the result go at once.
    // The call thus costs as much as OpenTable, and an exception from there passes through to the
    // caller.
    return !OpenTable(in_catalog, in_schema, in_table, TABLE_OPEN_READ_ONLY).IsNull();
}

// Finds no function under any name and says so with an empty pointer instead of an exception;
// OpenProcedure and OpenScalarFunction do the same.
SharedPtr<DSIExtAggregateFunction> DSIExtSqlDataEngine::OpenAggregateFunction(const tolva_wstring&, SESetQuantifier,
                                                                              unsigned long)
{
    return SharedPtr<DSIExtAggregateFunction>();
}

SharedPtr<DSIExtProcedure> DSIExtSqlDataEngine::OpenProcedure(const tolva_wstring&, const tolva_wstring&,
                                                              const tolva_wstring&)
{
    return SharedPtr<DSIExtProcedure>();
}

SharedPtr<DSIExtScalarFunction> DSIExtSqlDataEngine::OpenScalarFunction(const tolva_wstring&, unsigned long)
{
    return SharedPtr<DSIExtScalarFunction>();
}

// The empty pointer tells the caller that there is no factory, so it has to be tested before use.
AutoPtr<DSIExtOperationHandlerFactory> DSIExtSqlDataEngine::CreateOperationHandlerFactory()
{
    return AutoPtr<DSIExtOperationHandlerFactory>();
}

// Returns a new object through a plain pointer, so the caller has to take ownership.
DSIExtPassdownInformation* DSIExtSqlDataEngine::CreatePassdownInformation()
{
    return new DSIExtPassdownInformation();
}

AutoPtr<DSIExtMetadataHelper> DSIExtSqlDataEngine::CreateMetadataHelper()
{
    return AutoPtr<DSIExtMetadataHelper>();
}

// Also a new object owned by the caller. It is given the parent connection by reference, so that
// connection has to outlive it.
DSIExtCustomBehaviorProvider* DSIExtSqlDataEngine::CreateCustomBehaviorProvider()
{
    return new DSIExtCustomBehaviorProvider(*GetStatement()->GetParentConnection());
}

// Throws where the Open methods above return an empty pointer, so a caller cannot probe for
// support by testing the result; CreateNativeValueExpression behaves alike.
SharedPtr<DSIExtNativeResultSet> DSIExtSqlDataEngine::CreateNativeResultSet(const tolva_wstring&,
                                                                           const std::vector<tolva_wstring>&)
{
    DSIClientErrors::ThrowFuncNotSupported();
}

SharedPtr<DSIExtNativeValueExpression> DSIExtSqlDataEngine::CreateNativeValueExpression(
    const tolva_wstring&, const std::vector<tolva_wstring>&)
{
    DSIClientErrors::ThrowFuncNotSupported();
}
