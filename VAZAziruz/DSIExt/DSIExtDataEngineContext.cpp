// The per-statement context every stage of the engine reads: the statement's properties (copied or cached once).
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"

#include "DSI/Client/DSIEnvironmentValue.h"
#include "DSI/DSIPropertyUtilities.h"
#include "DSI/IConnection.h"
#include "DSI/IEnvironment.h"
#include "DSI/IStatement.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/Statement/AEStatement.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "VAZAziruz/DSIExt/DSIExtRNG.h"
#include "VAZAziruz/DSIExt/DSIExtTypeInfoRows.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <memory>
#include <random>
#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Connection-level reads in this context go through here, so a statement without a parent
// connection stops at the assertion instead of at a null dereference.
IConnection& ContextConnectionOf(IStatement& in_statement)
{
    IConnection* connection = in_statement.GetParentConnection();
    TOLVA_ASSERT(connection);
    return *connection;
}

// Both cases upper, both lower, or each of them sensitive or mixed.
bool AreContextIdentifierCasesConsistent(tolva_uint16 in_plain, tolva_uint16 in_quoted)
{
    // Sensitive and mixed count as one group: plain SQL_IC_SENSITIVE with quoted SQL_IC_MIXED
    // passes, while plain SQL_IC_UPPER with quoted SQL_IC_MIXED matches none of the three
    // alternatives.
    const auto keepsCase = [](tolva_uint16 in_case) { return (SQL_IC_SENSITIVE == in_case) || (SQL_IC_MIXED == in_case); };
    return ((SQL_IC_UPPER == in_plain) && (SQL_IC_UPPER == in_quoted)) ||
           ((SQL_IC_LOWER == in_plain) && (SQL_IC_LOWER == in_quoted)) || (keepsCase(in_plain) && keepsCase(in_quoted));
}

// Looks in the cache first and asks the source only on a miss. A key without a value is not
// cached, so the source is asked again next time and a value set later is still found.
template <typename Key, typename Source>
const AttributeData* ReadContextCachedProperty(std::map<Key, AttributeData*>& io_cache, Key in_key, Source& in_source)
{
    typename std::map<Key, AttributeData*>::const_iterator found = io_cache.find(in_key);
    if (io_cache.end() != found)
    {
        return found->second;
    }
    const AttributeData* value = in_source.GetProperty(in_key);
    if (nullptr != value)
    {
        // The map owns this clone; the context's destructor deletes it.
        io_cache[in_key] = value->Clone();
    }
    return value;
}

} // namespace

// The order of steps matters: connection reads need m_statement, the empty-string switch needs the
// shared property map, and the provider is initialised against the engine only after these are in
// place.
DSIExtDataEngineContext::DSIExtDataEngineContext(IStatement* in_statement, DSIExtSqlDataEngine* in_dataEngine)
    : m_dataEngine(in_dataEngine), m_warningListener(nullptr), m_statement(in_statement), m_nextWithScopeID(1),
      m_isDriverUnicode(false), m_isEmptyStringNull(false), m_isTypeNameMapBuilt(false), m_connectionGeneration(0),
      m_statementGeneration(0)
{
    // The initialiser list has only stored the pointer, so this test still comes before its first
    // use.
    if (nullptr == in_statement)
    {
        SETHROW_INVALID_ARG("DSIExt/DSIExtDataEngineContext");
    }
    TOLVA_ASSERT(in_dataEngine);
    // Before any value is copied: a change after this moves them on.
    m_connectionGeneration = ContextConnectionOf(*m_statement).GetPropertyGeneration();
    m_statementGeneration = m_statement->GetPropertyGeneration();
    m_memoryContext = StatementMemoryContext::Create(m_statement);
    TOLVA_ASSERT(!m_memoryContext.IsNull());

    // A connection that answers "Y" here must also have a current catalog. A missing value, or one
    // that is not a wide string, skips the check.
    const AttributeData* catalogs = GetProperty(DSI_CONN_CATALOG_NAME);
    if ((nullptr != catalogs) && (nullptr != catalogs->GetWStringValue()) &&
        (*catalogs->GetWStringValue() == tolva_wstring(L"Y")))
    {
        TOLVA_ASSERT(GetProperty(DSI_CONN_CURRENT_CATALOG));
    }
    // The map is shared, not copied. CanServeAnotherQuery later compares the pointers, so another
    // map object counts as a change even if its contents are equal.
    m_dataEngineProperties = m_dataEngine->ShareProperties();
    m_warningListener = m_statement->GetWarningListener();
    const AttributeData* ansiApp = GetProperty(DSI_CONN_ANSI_APP);
    // Only a stored 0 sets the flag; without the property the driver counts as not Unicode.
    m_isDriverUnicode = (nullptr != ansiApp) && (0 == ansiApp->GetInt32Value());
    // Searched directly because GetProperty throws for a missing key, whereas here a missing key
    // simply reads as "N".
    DSIExtDataEnginePropertyMap::const_iterator emptyIsNull =
        m_dataEngineProperties->find(DSIEXT_DATAENGINE_PROP_EMPTY_STRING_IS_NULL);
    m_isEmptyStringNull =
        (m_dataEngineProperties->end() != emptyIsNull) && DSIExtIsPropertySet(emptyIsNull->second);

    m_customBehaviorProvider = m_dataEngine->CreateCustomBehaviorProvider();
    TOLVA_ASSERT(!m_customBehaviorProvider.IsNull());
    m_customBehaviorProvider->Initialize(*m_dataEngine);
    // Initialize leaves this one out, so without the call GetSupportedConversions would still give
    // null.
    m_customBehaviorProvider->InitializeSupportedConversions();

    const AttributeData* plainCase = GetProperty(DSI_CONN_IDENTIFIER_CASE);
    const AttributeData* quotedCase = GetProperty(DSI_CONN_QUOTED_IDENTIFIER_CASE);
    // Unlike the ANSI flag above, both identifier cases must have a value. Plain upper with quoted
    // lower, for instance, then fails the consistency check.
    TOLVA_ASSERT(plainCase && quotedCase);
    TOLVA_ASSERT(AreContextIdentifierCasesConsistent(plainCase->GetUInt16Value(), quotedCase->GetUInt16Value()));
}

// Only the clones in the two caches are deleted by hand. The data-engine values belong to the
// shared map, and the statement, engine, warning listener and parameters are borrowed.
DSIExtDataEngineContext::~DSIExtDataEngineContext()
{
    DSIPropertyUtilities::DeletePropertyValues(m_connectionProperties);
    DSIPropertyUtilities::DeletePropertyValues(m_statementProperties);
}

const AttributeData* DSIExtDataEngineContext::GetProperty(DSIExtDataEnginePropertyKey in_key) const
{
    DSIExtDataEnginePropertyMap::const_iterator found = m_dataEngineProperties->find(in_key);
    if (m_dataEngineProperties->end() == found)
    {
        // The error carries the key as text, so asking for an absent key 13 reports "13".
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_DATAENGINE_PROP),
                                        std::vector<tolva_wstring>(1, NumberConverter::ConvertInt32ToWString(in_key))));
    }
    return found->second;
}

const AttributeData* DSIExtDataEngineContext::GetProperty(DSIConnPropertyKey in_key) const
{
    return ReadContextCachedProperty(m_connectionProperties, in_key, ContextConnectionOf(*m_statement));
}

const AttributeData* DSIExtDataEngineContext::GetProperty(DSIStmtPropertyKey in_key) const
{
    return ReadContextCachedProperty(m_statementProperties, in_key, *m_statement);
}

// The flag is reached through the current memory context, which StartAnotherQuery replaces, so ask
// again for each query instead of keeping the reference.
const DSI::CancelFlag& DSIExtDataEngineContext::IsCanceled() const
{
    return m_memoryContext->IsCanceled();
}

MemoryToken DSIExtDataEngineContext::GetQuerySpecificID() const
{
    return m_memoryContext->GetQuerySpecificID();
}

tolva_uint32 DSIExtDataEngineContext::GetQueryTimeOut() const
{
    return m_memoryContext->GetQueryTimeOut();
}

void DSIExtDataEngineContext::SetIsCanceled(bool in_isCanceled)
{
    m_memoryContext->SetCancelFlag(in_isCanceled);
}

DSIExtCustomBehaviorProvider* DSIExtDataEngineContext::GetCustomBehaviorProvider()
{
    return m_customBehaviorProvider.Get();
}

// Each parameter enters the full list and exactly one of the other two: three parameters, one of
// them with a default, give sizes 3, 2 and 1. The default is tested only now, so a later change to
// the node does not move it.
void DSIExtDataEngineContext::AddParameter(AEParameter* in_parameter)
{
    TOLVA_ASSERT(in_parameter);
    m_parameters.push_back(in_parameter);
    (in_parameter->UseDefaultValue() ? m_defaultParameters : m_nonDefaultParameters).push_back(in_parameter);
}

// Drops the pointers without deleting the nodes, which belong to the tree. The three lists must be
// emptied together to stay in step.
void DSIExtDataEngineContext::ClearParameters()
{
    m_parameters.clear();
    m_nonDefaultParameters.clear();
    m_defaultParameters.clear();
}

// A generation of 0 rules out reuse even if it still matches. With 5 and 7 recorded, a connection
// now at 6 gives false, because the cached clones may be out of date.
bool DSIExtDataEngineContext::CanServeAnotherQuery(
    const std::shared_ptr<const DSIExtDataEnginePropertyMap>& in_properties) const
{
    return HasOneReference() && (0 != m_connectionGeneration) && (0 != m_statementGeneration) &&
           (ContextConnectionOf(*m_statement).GetPropertyGeneration() == m_connectionGeneration) &&
           (m_statement->GetPropertyGeneration() == m_statementGeneration) && (in_properties == m_dataEngineProperties);
}

// Call this only after CanServeAnotherQuery has said yes: the property caches, the flags, the
// provider and the type names are all kept as they are.
void DSIExtDataEngineContext::StartAnotherQuery()
{
    ClearParameters();
    m_nextWithScopeID = 1;
    m_warningListener = m_statement->GetWarningListener();
    m_memoryContext = StatementMemoryContext::Create(m_statement);
    TOLVA_ASSERT(!m_memoryContext.IsNull());
}

// Read from the environment on each call, not cached; a missing version counts as not ODBC 2.
bool DSIExtDataEngineContext::IsODBC2() const
{
    const AttributeData* version =
        ContextConnectionOf(*m_statement).GetParentEnvironment()->GetProperty(DSI_ENV_ODBC_VERSION);
    return (nullptr != version) && (2 == version->GetInt32Value());
}

tolva_int32 DSIExtDataEngineContext::GetDataAccessApi() const
{
    // Stored only when an API says which it is.
    return DSIEnvironmentValue::GetInt32(*ContextConnectionOf(*m_statement).GetParentEnvironment(),
                                         DSI_ENV_DATA_ACCESS_API, 0);
}

// This getter and the next three forward to the parent connection; the context keeps nothing of
// its own.
SqlCDataPool& DSIExtDataEngineContext::GetSqlCDataPool() const
{
    return ContextConnectionOf(*m_statement).GetSqlCDataPool();
}

SqlConverterFactory& DSIExtDataEngineContext::GetSqlConverterFactory() const
{
    return ContextConnectionOf(*m_statement).GetSqlConverterFactory();
}

SqlDataFactory& DSIExtDataEngineContext::GetSqlDataFactory() const
{
    return ContextConnectionOf(*m_statement).GetSqlDataFactory();
}

SqlDataTypeUtilities& DSIExtDataEngineContext::GetSqlDataTypeUtilities() const
{
    return ContextConnectionOf(*m_statement).GetSqlDataTypeUtilities();
}

tolva_int32 DSIExtDataEngineContext::GenerateCommonTableExprScopeID()
{
    // Counting starts at 1, so 0 is never a valid identifier. The first call returns 1 and leaves
    // 2 for the next.
    TOLVA_ASSERT(0 != m_nextWithScopeID);
    return m_nextWithScopeID++;
}

tolva_int16 DSIExtDataEngineContext::GetSqlTypeForTypeName(const tolva_wstring& in_typeName)
{
    if (!m_isTypeNameMapBuilt)
    {
        BuildTypeNameMap();
        // Set only after the build returns. If the build throws, the next lookup runs it again,
        // and names already entered keep their codes.
        m_isTypeNameMapBuilt = true;
    }
    std::map<tolva_wstring, tolva_int16, tolva_wstring::CaseInsensitiveComparator>::const_iterator found =
        m_typeNames.find(in_typeName);
    return (m_typeNames.end() == found) ? 0 : found->second;
}

void DSIExtDataEngineContext::BuildTypeNameMap()
{
    // The map ignores case, so names differing only in case share one entry: after a row INTEGER,
    // a later row integer is dropped.
    DSIExtTypeInfoRows::ForEachType(*m_dataEngine, [this](const tolva_wstring& in_name, tolva_int16 in_sqlType) {
        // The first row of a name wins.
        m_typeNames.emplace(in_name, in_sqlType);
    });
}

namespace {

const char s_uniqueIdentifierChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const size_t s_uniqueIdentifierLength = 30;

// The process-wide generator of unique identifiers, seeded on first use.
struct UniqueIdentifierSource
{
    // Guards the generator and both distributions, since drawing a number changes their state and
    // the source serves the whole process.
    CriticalSection m_criticalSection;
    std::unique_ptr<std::mt19937> m_generator;
    // Indexes 10 to 35 of the character table are A to Z, which keeps a digit out of the first
    // place; 0 to 35 covers the whole table.
    std::uniform_int_distribution<int> m_firstLetterDistribution{10, 35};
    std::uniform_int_distribution<int> m_distribution{0, 35};
};

UniqueIdentifierSource& UniqueIdentifiers()
{
    static UniqueIdentifierSource s_source;
    return s_source;
}

} // namespace

// Uniqueness rests on chance: there are 26 times 36 to the power 29 possible values, and no record
// of earlier ones is kept.
tolva_wstring DSIExtDataEngineContext::CreateUniqueIdentifier()
{
    char identifier[s_uniqueIdentifierLength];
    {
        UniqueIdentifierSource& source = UniqueIdentifiers();
        CriticalSectionLock lock(source.m_criticalSection);
        // Seeded once under the lock; later calls continue the same sequence.
        if (!source.m_generator)
        {
            source.m_generator.reset(new std::mt19937(DSIExtRNG::GetRandomlySeededGenerator()));
        }
        identifier[0] = s_uniqueIdentifierChars[source.m_firstLetterDistribution(*source.m_generator)];
        for (size_t i = 1; i < s_uniqueIdentifierLength; ++i)
        {
            identifier[i] = s_uniqueIdentifierChars[source.m_distribution(*source.m_generator)];
        }
    }
    // The array has no terminating zero, so the length has to be passed.
    return tolva_wstring(identifier, static_cast<tolva_int32>(s_uniqueIdentifierLength), ENC_UTF8);
}

// The context stores nothing here: the list belongs to the root and must not be used after the
// tree is gone.
const std::vector<AETable*>& DSIExtDataEngineContext::GetReferencedTables(AEStatement* in_root)
{
    TOLVA_ASSERT(in_root);
    return in_root->GetReferencedTables();
}

const std::vector<AENamedRelationalExpr*>& DSIExtDataEngineContext::GetReferencedNamedRelations(AEStatement* in_root)
{
    TOLVA_ASSERT(in_root);
    return in_root->GetReferencedNamedRelations();
}
