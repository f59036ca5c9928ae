// The leaf that reads a data-store result set: a table opened for the
// statement, or the result of an operation the data store took over. Its
// output columns are holders of the result set's select columns, so that a
// result set swapped in during pass-down leaves every reference to the
// node's columns valid. It also carries the marks of a DML target.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/AETerminalExprT.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"
#include "VAZAziruz/DSIExt/SESortInfo.h"

#include <set>
#include <vector>

namespace Tolva {
namespace DSI {
class DSIResultSetColumns;
} // namespace DSI

namespace VAZAziruz {

class AETable : public AETerminalExprT<AENamedRelationalExpr>
{
public:
    // A null result set throws SEInvalidArgumentException; one without
    // select columns AEInvalidAetException.
    explicit AETable(Support::SharedPtr<DSIExtResultSet> in_table);
    // A table standing in for in_replaced (a subtree the data store took
    // over): it takes over the replaced relation's correlation name and
    // renamed columns. A null in_replaced throws SEInvalidArgumentException.
    AETable(Support::SharedPtr<DSIExtResultSet> in_table, const AENamedRelationalExpr* in_replaced,
            SESortInfo in_sortInfo);
    ~AETable() override;

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AETable* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_RX_TABLE; }
    // "AETable: " and the catalog, schema and table joined by ".", empty
    // parts left out; a correlation name alone when there is one.
    Support::tolva_wstring GetLogString() const override;
    // Another table node with the same table, schema and catalog names.
    bool IsEqual(const AENode* in_another) const override;
    bool IsEqualComprehensive(const AETable* in_another) const;

    tolva_uint16 GetColumnCount() const override;
    const IIndexMetadataList& GetIndexes() const override;
    AETable* GetAsTable() override { return this; }
    const AETable* GetAsTable() const override { return this; }
    void SetDataNeeded(tolva_uint16 in_column, bool in_needed) override;

    // Empty when the node has a correlation name.
    void GetCatalogName(Support::tolva_wstring& out_catalogName) const override;
    void GetSchemaName(Support::tolva_wstring& out_schemaName) const override;
    // The correlation name when there is one.
    void GetTableName(Support::tolva_wstring& out_tableName) const override;
    // The holder at the position; past the end the column list throws.
    DSI::IColumn* GetBaseColumn(tolva_uint16 in_column) const override;

    Support::SharedPtr<DSIExtResultSet> GetTable() const { return m_table; }
    // Swaps in a result set of as many select columns, keeping the holders:
    // each holds the new result set's column of its position. A null result
    // set or another column count throws SEInvalidArgumentException and
    // leaves the node as it was. The fallback goes (it computes what the
    // old result set gave) unless in_keepFallback: the caller then keeps
    // above the table what makes the fallback's rows the new result set's.
    void SetTable(Support::SharedPtr<DSIExtResultSet> in_table, bool in_keepFallback = false);

    // The subtree whose rows a result set of the data store stands for, for
    // the engine to compute should the store fail to run it before its
    // first row (DSIExtStoreRefusalException): column i of the table is the
    // fallback's column in_columns[i]. Owned; a copy of the node copies it.
    void SetFallback(Support::AutoPtr<AERelationalExpr> in_fallback, const std::vector<tolva_uint16>& in_columns);
    // Null without one.
    AERelationalExpr* GetFallback() const { return m_fallback.Get(); }
    const std::vector<tolva_uint16>& GetFallbackColumns() const { return m_fallbackColumns; }
    // Takes io_other's fallback for a table whose column i is io_other's
    // column in_sources[i]; a source beyond io_other's mapped columns leaves
    // this table without one.
    void TakeFallback(AETable& io_other, const std::vector<tolva_uint16>& in_sources);
    // A copy of in_node whose references point into the copy, to serve as
    // a fallback; null when the subtree refers outside itself.
    static Support::AutoPtr<AERelationalExpr> CopyAsFallback(const AERelationalExpr& in_node);

    // The last of the three marks wins.
    void SetIsUpdate() { m_dmlMode = DML_UPDATE; }
    void SetIsDelete() { m_dmlMode = DML_DELETE; }
    void SetIsUpsert() { m_dmlMode = DML_UPSERT; }
    bool IsUpdate() const { return DML_UPDATE == m_dmlMode; }
    bool IsDelete() const { return DML_DELETE == m_dmlMode; }
    bool IsUpsert() const { return DML_UPSERT == m_dmlMode; }
    // Only on an UPDATE or UPSERT target; else SEInvalidArgumentException.
    void SetUpdatedColumnIndexes(const std::set<tolva_uint16>& in_columns);
    const std::set<tolva_uint16>& GetUpdatedColumnIndexes() const { return m_updatedColumnIndexes; }
    const SESortInfo& GetPassdownSortInfo() const { return m_passdownSortInfo; }

private:
    enum DmlMode
    {
        DML_NONE = 0,
        DML_UPDATE = 1,
        DML_DELETE = 2,
        DML_UPSERT = 3
    };

    AETable(const AETable& in_other);

    // (Re)builds the holders from the result set's select columns.
    void InitializeColumns();

    Support::SharedPtr<DSIExtResultSet> m_table;
    Support::AutoPtr<DSI::DSIResultSetColumns> m_columns;
    std::set<tolva_uint16> m_updatedColumnIndexes;
    DmlMode m_dmlMode;
    SESortInfo m_passdownSortInfo;
    Support::AutoPtr<AERelationalExpr> m_fallback;
    std::vector<tolva_uint16> m_fallbackColumns;
};

} // namespace VAZAziruz
} // namespace Tolva
