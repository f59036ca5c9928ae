// The per-statement context every stage of the engine reads: the statement's
// properties (copied or cached once), its dynamic parameters, its custom
// behaviour, the conversion services of its connection and its cancel flag.
// It is also the statement's memory context. Shared by the data engine and
// its executors through an atomic count.
#pragma once

#include "DSI/DSIConnPropertyKey.h"
#include "DSI/DSIStmtPropertyKey.h"
#include "DSI/IMemoryContext.h"
#include "DSI/StatementMemoryContext.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/DSIExt/DSIExtDataEnginePropertyKey.h"

#include <map>
#include <memory>
#include <vector>

namespace Tolva {
namespace Support {
class IWarningListener;
class SqlCDataPool;
class SqlConverterFactory;
class SqlDataFactory;
class SqlDataTypeUtilities;
} // namespace Support

namespace DSI {
class IStatement;
} // namespace DSI

namespace VAZAziruz {

class AENamedRelationalExpr;
class AEParameter;
class AEStatement;
class AETable;
class DSIExtCustomBehaviorProvider;
class DSIExtSqlDataEngine;

typedef std::map<DSIExtDataEnginePropertyKey, Support::AttributeData*> DSIExtDataEnginePropertyMap;
// A property map that owns its values, shared while nobody changes it.
typedef std::shared_ptr<DSIExtDataEnginePropertyMap> DSIExtSharedPropertyMap;

class DSIExtDataEngineContext : public DSI::IMemoryContext
{
public:
    // A null statement throws SEInvalidArgumentException.
    DSIExtDataEngineContext(DSI::IStatement* in_statement, DSIExtSqlDataEngine* in_dataEngine);

    // The copy made at construction; a key without a value throws
    // SESqlErrorException SE_ERR_INVALID_DATAENGINE_PROP.
    const Support::AttributeData* GetProperty(DSIExtDataEnginePropertyKey in_key) const;
    // Read from the connection (statement) once, then from the cache; null
    // when it has no value.
    const Support::AttributeData* GetProperty(DSI::DSIConnPropertyKey in_key) const;
    const Support::AttributeData* GetProperty(DSI::DSIStmtPropertyKey in_key) const;

    const DSI::CancelFlag& IsCanceled() const override;
    DSI::MemoryToken GetQuerySpecificID() const override;
    tolva_uint32 GetQueryTimeOut() const override;
    void SetIsCanceled(bool in_isCanceled);

    virtual DSIExtCustomBehaviorProvider* GetCustomBehaviorProvider();
    DSIExtSqlDataEngine* GetDataEngine() const { return m_dataEngine; }
    Support::IWarningListener* GetWarningListener() const { return m_warningListener; }
    DSI::IStatement* GetStatement() const { return m_statement; }

    // Every dynamic parameter in registration order; those without and with
    // a default value. The nodes belong to the statement's tree.
    const std::vector<AEParameter*>& GetParameters() const { return m_parameters; }
    const std::vector<AEParameter*>& GetNonDefaultParameters() const { return m_nonDefaultParameters; }
    const std::vector<AEParameter*>& GetDefaultParameters() const { return m_defaultParameters; }
    void AddParameter(AEParameter* in_parameter);
    // Forgets every parameter: each new text registers its own.
    void ClearParameters();

    // Nobody but its engine holds the context, and what it copied is still
    // what the connection, the statement and in_properties (the engine's
    // now) hold: it can serve the engine's next query.
    bool CanServeAnotherQuery(const std::shared_ptr<const DSIExtDataEnginePropertyMap>& in_properties) const;
    // Starts the next query as a new context would: no parameters, the
    // first scope identifier, the statement's warning listener and memory
    // context as they are now.
    void StartAnotherQuery();

    // The connection is not an ANSI application.
    bool IsDriverUnicode() const { return m_isDriverUnicode; }
    // Data-engine property 0 is "Y": the one reading every stage uses.
    bool IsEmptyStringNull() const { return m_isEmptyStringNull; }
    bool IsODBC2() const;
    tolva_int32 GetDataAccessApi() const;

    Support::SqlCDataPool& GetSqlCDataPool() const;
    Support::SqlConverterFactory& GetSqlConverterFactory() const;
    Support::SqlDataFactory& GetSqlDataFactory() const;
    Support::SqlDataTypeUtilities& GetSqlDataTypeUtilities() const;

    // 1, 2, 3, ... per statement.
    tolva_int32 GenerateCommonTableExprScopeID();
    // The code of a type name of the engine's own type information, found
    // without regard to case; 0 for a name it does not report.
    tolva_int16 GetSqlTypeForTypeName(const Support::tolva_wstring& in_typeName);
    // 30 characters: a letter, then letters and digits.
    Support::tolva_wstring CreateUniqueIdentifier();

    // The tables and named relations of the statement's tree that something
    // reads, as the statement answers them (the tables' read columns are
    // marked needed). The root must be set.
    const std::vector<AETable*>& GetReferencedTables(AEStatement* in_root);
    const std::vector<AENamedRelationalExpr*>& GetReferencedNamedRelations(AEStatement* in_root);

protected:
    ~DSIExtDataEngineContext() override;

private:
    void BuildTypeNameMap();

    mutable std::map<DSI::DSIConnPropertyKey, Support::AttributeData*> m_connectionProperties;
    mutable std::map<DSI::DSIStmtPropertyKey, Support::AttributeData*> m_statementProperties;
    // The engine's properties as they were when the context was made.
    std::shared_ptr<const DSIExtDataEnginePropertyMap> m_dataEngineProperties;
    std::map<Support::tolva_wstring, tolva_int16, Support::tolva_wstring::CaseInsensitiveComparator> m_typeNames;
    std::vector<AEParameter*> m_parameters;
    std::vector<AEParameter*> m_nonDefaultParameters;
    std::vector<AEParameter*> m_defaultParameters;
    DSIExtSqlDataEngine* m_dataEngine;
    Support::IWarningListener* m_warningListener;
    Support::AutoPtr<DSIExtCustomBehaviorProvider> m_customBehaviorProvider;
    DSI::IStatement* m_statement;
    Support::SharedPtr<DSI::StatementMemoryContext> m_memoryContext;
    tolva_int32 m_nextWithScopeID;
    bool m_isDriverUnicode;
    bool m_isEmptyStringNull;
    bool m_isTypeNameMapBuilt;
    // The property generations of the connection and statement when the
    // context was made.
    tolva_uint64 m_connectionGeneration;
    tolva_uint64 m_statementGeneration;
};

} // namespace VAZAziruz
} // namespace Tolva
