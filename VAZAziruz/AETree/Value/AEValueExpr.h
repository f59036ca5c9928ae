// The base of every value node: at once a tree node, a result column (the
// DSI column questions are answered from the node's SQL type and column
// description) and a shared object held through SharedPtr, possibly by
// several parents. The DSI column view enters the node's own const
// operations, so an override answers through both views.
#pragma once

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/IColumn.h"
#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/IHasher.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/UnsafeSharedObject.h"
#include "VAZAziruz/AETree/AENode.h"

namespace Tolva {
namespace VAZAziruz {

class AEAggrFunction;
class AEBinaryValueExpr;
class AEBooleanValueExpr;
class AEColumn;
class AECountStarAggrFunction;
class AECustomAggregateFn;
class AECustomScalarFn;
class AEDefault;
class AEIntervalLiteral;
class AELiteral;
class AEParameter;
class AEProxyColumn;
class AEScalarFn;
class AESearchedCase;
class AESearchedWhenClause;
class AESimpleCase;
class AESimpleWhenClause;
class AEUnaryValueExpr;
struct AEQColumnName;
class ETValueExpr;

class AEValueExpr : public AENode, public DSI::IColumn, public Support::UnsafeSharedObject
{
public:
    // Requires the reference count to be 0.
    ~AEValueExpr() override;

    AEValueExpr* Clone() const override = 0;

    bool IsValueExpr() const override { return true; }
    AEValueExpr* GetAsValueExpr() override { return this; }
    const AEValueExpr* GetAsValueExpr() const override { return this; }

    virtual bool IsBinaryValueExpr() const { return false; }
    virtual bool IsUnaryValueExpr() const { return false; }

    // The value-class casts: each throws SEInvalidOperationException naming
    // itself unless the node is of that class.
    virtual AEBinaryValueExpr* GetAsBinaryValueExpr();
    virtual const AEBinaryValueExpr* GetAsBinaryValueExpr() const;
    virtual AEUnaryValueExpr* GetAsUnaryValueExpr();
    virtual const AEUnaryValueExpr* GetAsUnaryValueExpr() const;
    virtual AEAggrFunction* GetAsAggrFunction();
    virtual const AEAggrFunction* GetAsAggrFunction() const;
    virtual AEBooleanValueExpr* GetAsBooleanValueExpr();
    virtual const AEBooleanValueExpr* GetAsBooleanValueExpr() const;
    virtual AEColumn* GetAsColumn();
    virtual const AEColumn* GetAsColumn() const;
    virtual AECountStarAggrFunction* GetAsCountStarAggrFunction();
    virtual const AECountStarAggrFunction* GetAsCountStarAggrFunction() const;
    virtual AEDefault* GetAsDefault();
    virtual const AEDefault* GetAsDefault() const;
    virtual AELiteral* GetAsLiteral();
    virtual const AELiteral* GetAsLiteral() const;
    virtual AEIntervalLiteral* GetAsIntervalLiteral();
    virtual const AEIntervalLiteral* GetAsIntervalLiteral() const;
    virtual AEParameter* GetAsParameter();
    virtual const AEParameter* GetAsParameter() const;
    virtual AEProxyColumn* GetAsProxyColumn();
    virtual const AEProxyColumn* GetAsProxyColumn() const;
    virtual AESearchedCase* GetAsSearchedCase();
    virtual const AESearchedCase* GetAsSearchedCase() const;
    virtual AESearchedWhenClause* GetAsSearchedWhenClause();
    virtual const AESearchedWhenClause* GetAsSearchedWhenClause() const;
    virtual AESimpleCase* GetAsSimpleCase();
    virtual const AESimpleCase* GetAsSimpleCase() const;
    virtual AESimpleWhenClause* GetAsSimpleWhenClause();
    virtual const AESimpleWhenClause* GetAsSimpleWhenClause() const;
    virtual AECustomAggregateFn* GetAsCustomAggregateFn();
    virtual const AECustomAggregateFn* GetAsCustomAggregateFn() const;
    virtual AECustomScalarFn* GetAsCustomScalarFn();
    virtual const AECustomScalarFn* GetAsCustomScalarFn() const;
    virtual AEScalarFn* GetAsScalarFn();
    virtual const AEScalarFn* GetAsScalarFn() const;

    // The column answers, read from the node's type and column description.
    // With a type: the type's column size for the stored character or
    // binary size; without one, that size.
    virtual tolva_uint32 GetColumnSize() const;
    virtual DSI::DSIColumnSearchable GetSearchable() const;
    virtual void GetLabel(Support::tolva_wstring& out_label) const;
    // The name while no base name is set.
    virtual Support::tolva_wstring GetBaseName() const;
    virtual void GetName(Support::tolva_wstring& out_name) const;
    // The table name while no base table name is set.
    virtual Support::tolva_wstring GetBaseTableName() const;
    virtual void GetTableName(Support::tolva_wstring& out_tableName) const;
    virtual void GetCatalogName(Support::tolva_wstring& out_catalogName) const;
    virtual void GetSchemaName(Support::tolva_wstring& out_schemaName) const;
    virtual DSI::DSIColumnUpdatable GetUpdatable() const;
    virtual bool IsAutoUnique() const;
    virtual bool IsCaseSensitive() const;
    virtual DSI::DSINullable IsNullable() const;
    virtual bool IsUnnamed() const;
    virtual bool IsSortable() const;
    virtual DSI::DSICollatingCoercibility GetCollatingCoercibility() const;
    virtual Support::SharedPtr<DSI::ICollation> GetCollation() const;
    // The name and type as two trace lines; the logger must not be null.
    virtual void LogColumn(Support::ILogger* in_log) const;
    // Borrowed; without a type throws SEInvalidOperationException.
    virtual Support::SqlTypeMetadata* GetMetadata() const;
    // Without a description throws SEInvalidOperationException.
    virtual const DSI::DSIColumnMetadata& GetColumnMetadata() const;
    // The hasher of the node's SQL type, owned by the caller.
    virtual Support::AutoPtr<Support::IHasher> CreateHasher(tolva_uint32 in_seed) const;

    // The DSI column view: each enters the node's own operation above.
    tolva_uint32 GetColumnSize() final;
    DSI::DSIColumnSearchable GetSearchable() final;
    void GetLabel(Support::tolva_wstring& out_label) final;
    Support::tolva_wstring GetBaseName() final;
    void GetName(Support::tolva_wstring& out_name) final;
    Support::tolva_wstring GetBaseTableName() final;
    void GetTableName(Support::tolva_wstring& out_tableName) final;
    void GetCatalogName(Support::tolva_wstring& out_catalogName) final;
    void GetSchemaName(Support::tolva_wstring& out_schemaName) final;
    Support::SqlTypeMetadata* GetMetadata() final;
    const DSI::DSIColumnMetadata& GetColumnMetadata() final;
    DSI::DSIColumnUpdatable GetUpdatable() final;
    void LogColumn(Support::ILogger* in_log) final;
    bool IsAutoUnique() final;
    bool IsCaseSensitive() final;
    DSI::DSINullable IsNullable() final;
    bool IsUnnamed() final;
    bool IsSortable() final;
    DSI::DSICollatingCoercibility GetCollatingCoercibility() final;
    Support::SharedPtr<DSI::ICollation> GetCollation() final;
    Support::AutoPtr<Support::IHasher> CreateHasher(tolva_uint32 in_seed) final;

    // Fills the column, table, schema and catalog parts of out_qColName;
    // its quoted flags stay as they are.
    void GetQColName(AEQColumnName& out_qColName) const;
    // Whether the (possibly qualified) name denotes this expression: a part
    // compares exactly when it was quoted and in_quotedCaseSensitive is set,
    // or unquoted and in_caseSensitive is set, else ignoring case; empty
    // qualifier parts are not compared. The column part must not be empty.
    bool MatchName(const AEQColumnName& in_qColName, bool in_caseSensitive, bool in_quotedCaseSensitive) const;
    // Names an unnamed expression: name and label, base name cleared.
    void SetName(const Support::tolva_wstring& in_name);

    // Sets the flag here and passes it to every child (value lists and
    // value expressions; another child makes the cast throw).
    void SetDynamicParameterExpr(bool in_flag);
    bool HasDynamicParameterExpr() const { return m_hasDynamicParameterExpr; }
    bool IsUntypedNull() const { return m_isUntypedNull; }

    // The execution expression the materializer built for the node; borrowed.
    ETValueExpr* GetMaterializedExpr() const { return m_materializedExpr; }
    void SetMaterializedExpr(ETValueExpr* in_expr) { m_materializedExpr = in_expr; }

protected:
    // Unattached, count 0, no type, a default column description, flags off.
    AEValueExpr();
    // A detached copy with its own clones of the type and the description,
    // count 0, the flags copied and no materialized expression.
    AEValueExpr(const AEValueExpr& in_other);
    // For a node that answers every description question itself (a column):
    // it and its copies keep no description of its own, which spares making,
    // copying and freeing one per column reference.
    enum NoOwnDescriptionTag
    {
        NO_OWN_DESCRIPTION
    };
    explicit AEValueExpr(NoOwnDescriptionTag);
    AEValueExpr(const AEValueExpr& in_other, NoOwnDescriptionTag);

    // Owned; may be null until the node is typed.
    Support::AutoPtr<Support::SqlTypeMetadata> m_typeMetadata;
    // Owned; never null after construction but for NO_OWN_DESCRIPTION.
    Support::AutoPtr<DSI::DSIColumnMetadata> m_colMetadata;
    // The expression is or holds a dynamic parameter.
    bool m_hasDynamicParameterExpr;
    // NULL as such, or NULL because an operand is: materialized as a constant NULL.
    bool m_isUntypedNull;

private:
    // The node's own description, whatever a subclass answers for
    // GetColumnMetadata; without one throws SEInvalidOperationException.
    const DSI::DSIColumnMetadata& OwnDescription() const;

    ETValueExpr* m_materializedExpr;
};

} // namespace VAZAziruz
} // namespace Tolva
