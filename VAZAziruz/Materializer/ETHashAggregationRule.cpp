// The choice between hash and stream aggregation for one grouped aggregation.
#include "VAZAziruz/Materializer/ETHashAggregationRule.h"

#include "DSI/IConnection.h"
#include "DSI/IStatement.h"
#include "Support/ILogger.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AEAggregate.h"
#include "VAZAziruz/AETree/Value/AEAggrFunction.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/DSIExtSortKeyGetterFactory.h"
#include "VAZAziruz/DSIExt/ISupportedSqlTypeForHashAggregation.h"

#include <algorithm>
#include <cctype>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Entries of the list past the keys: aggregates the hash wrappers compute.
bool AggregatesAllowHash(AEValueList& in_aggregates, size_t in_keyCount)
{
    // With 2 keys and 5 entries, indexes 0 and 1 must not be aggregates, while 2 to 4 must pass
    // the aggregate checks below.
    for (size_t i = 0; i < in_aggregates.GetChildCount(); ++i)
    {
        AEValueExpr* entry = in_aggregates.GetNode(i);
        TOLVA_ASSERT(entry);
        const AENodeType type = entry->GetNodeType();
        const bool isAggregate =
            (AE_NT_VX_AGGR_FN == type) || (AE_NT_VX_COUNTSTAR == type) || (AE_NT_VX_CUSTOM_AGGR_FN == type);
        if (i < in_keyCount)
        {
            // An aggregate among the first entries means the list is not laid out keys first, and
            // Allows relies on that layout when it reads key i from entry i.
            if (isAggregate)
            {
                return false;
            }
            continue;
        }
        // COUNT(*) is accepted before the operand test, which applies only to entries of the plain
        // aggregate type.
        if (AE_NT_VX_COUNTSTAR == type)
        {
            continue;
        }
        // Past the keys, this turns away custom aggregates and entries that are no aggregate at
        // all, so the conversion below sees only plain aggregate functions.
        if (AE_NT_VX_AGGR_FN != type)
        {
            return false;
        }
        AEAggrFunction* function = entry->GetAsAggrFunction();
        TOLVA_ASSERT_AS(function, "function");
        if (SE_SQ_DISTINCT == function->GetSetQuantifier())
        {
            return false;
        }
        AEValueExpr* operand = function->GetOperand();
        if ((nullptr == operand) || (nullptr == operand->GetMetadata()))
        {
            return false;
        }
    }
    return true;
}

// The provider's own connection wins; the statement's parent is asked only when there is none. The
// result can still be null, so the caller has to test it.
DSI::IConnection* ConnectionOf(DSIExtCustomBehaviorProvider& in_provider, DSIExtDataEngineContext& in_context)
{
    if (DSI::IConnection* connection = in_provider.GetConnection())
    {
        return connection;
    }
    DSI::IStatement* statement = in_context.GetStatement();
    return (nullptr == statement) ? nullptr : statement->GetParentConnection();
}

} // namespace

ETHashAggregationRule::Choice ETHashAggregationRule::ReadChoice()
{
    std::string value = TolvaSettingReader::ReadSetting("EngineAggregationAlgorithm");
    // Lower-casing makes "Stream" and "STREAM" match too. The lambda takes unsigned char because
    // tolower is undefined for negative char values other than EOF.
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
    if ("stream" == value)
    {
        return STREAM;
    }
    // An unrecognised value is not an error: it selects HASH, just as "hash" does.
    return ("hash-spill" == value) ? HASH_SPILL : HASH;
}

// Each unmet condition answers false rather than throwing. The setting is not consulted here, so a
// true result does not mean that ReadChoice permits hashing.
bool ETHashAggregationRule::Allows(AEAggregate& in_node, DSIExtExecutorContext& in_context)
{
    AEValueList* aggregates = in_node.GetAggregationList();
    AEValueList* grouping = in_node.GetGroupingList();
    if ((nullptr == aggregates) || (nullptr == grouping))
    {
        return false;
    }
    const size_t keyCount = grouping->GetChildCount();
    // The size test keeps the key loop below in range: 3 keys against 2 entries would pass
    // AggregatesAllowHash, then read a third entry that does not exist.
    if ((0 == keyCount) || (keyCount > aggregates->GetChildCount()) || !AggregatesAllowHash(*aggregates, keyCount))
    {
        return false;
    }
    DSIExtDataEngineContext* engine = in_context.GetDataEngineContext();
    DSIExtCustomBehaviorProvider* provider = (nullptr == engine) ? nullptr : engine->GetCustomBehaviorProvider();
    if (nullptr == provider)
    {
        return false;
    }
    ISupportedSqlTypeForHashAggregation* types = provider->GetSupportedSqlTypeForHashAggregation();
    DSIExtSortKeyGetterFactory* sortKeys = provider->GetSortKeyGetterFactory();
    DSI::IConnection* connection = ConnectionOf(*provider, *engine);
    // The key loop uses all three without further tests.
    if ((nullptr == types) || (nullptr == sortKeys) || (nullptr == connection))
    {
        return false;
    }
    // The grouping list supplies only the number of keys; the key expressions themselves come from
    // the front of the aggregation list.
    for (size_t i = 0; i < keyCount; ++i)
    {
        AEValueExpr* key = aggregates->GetNode(i);
        const SqlTypeMetadata* metadata = key->GetMetadata();
        // A long value is a key the map must hold whole in its row buffer,
        // where the sort spills long data: long keys stay on the stream path.
        if ((nullptr == metadata) || metadata->IsLOBType() ||
            !types->IsSupportedForHashAggregation(metadata->GetSqlType()))
        {
            return false;
        }
        // A text group keeps the text of its first row (its sort key need
        // not give it back); it needs the collation that groups it.
        const bool isText = metadata->IsAnyCharacterType();
        if (isText && key->GetCollation().IsNull())
        {
            return false;
        }
        // Text keys skip the reconstruction test, but every key must yield a sort key getter. The
        // getter made here is only a probe and is dropped at once.
        if ((!isText && !sortKeys->CanConstructOriginalKey(*connection, *key)) ||
            sortKeys->CreateSortKeyGetter(*key).IsNull())
        {
            // This is the only refusal that is logged, and a missing logger does not change the
            // answer.
            if (ILogger* log = in_context.GetDSILog())
            {
                log->LogDebug("Tolva::VAZAziruz", "ETAggregateMaterializer", "GroupKeysAllowHashAggregation",
                              "Hash Aggregation disabled due to sort key not meeting requirements on the column");
                key->LogColumn(log);
            }
            return false;
        }
    }
    return true;
}
