// UNPIVOT: for every row of the operand one row per group of columns, the
// group's values in the measure columns and its labels in the unpivot
// columns; the operand columns named in no group are carried into every
// row. The output columns are, in order, the carried columns (ascending),
// the measure columns and the unpivot columns, each typed as the columns
// of a UNION of what the groups put there.
#pragma once

#include "DSI/Client/DSIResultSetColumns.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AEUnaryExprT.h"
#include "VAZAziruz/AETree/AEUnpivotGroupDefinitionList.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"
#include "VAZAziruz/DSIExt/ICoercionHandler.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

enum UnpivotColumnType : tolva_int32
{
    // An operand column in no group, carried unchanged.
    AE_UNPIVOT_COL_OPERAND = 0,
    // The group's column at the measure's position.
    AE_UNPIVOT_COL_MEASURE = 1,
    // The group's label at the unpivot column's position.
    AE_UNPIVOT_COL_NAME = 2
};

class AEUnpivot
    : public AEUnaryExprT<AENamedRelationalExpr, AERelationalExpr, Support::AutoPtr<AERelationalExpr> >
{
public:
    // Takes the operand and the groups (null: SEInvalidArgumentException).
    // Each group holds one column reference of the operand per measure
    // name and, when labelled, one label per unpivot name (else
    // SEInvalidArgumentException). Columns of a measure or unpivot column
    // without a common type raise the UNION typing's error.
    AEUnpivot(Support::AutoPtr<AERelationalExpr> in_operand, const std::vector<Support::tolva_wstring>& in_measureNames,
              const std::vector<Support::tolva_wstring>& in_unpivotNames,
              Support::AutoPtr<AEUnpivotGroupDefinitionList> in_groups, ICoercionHandler& in_coercionHandler,
              bool in_includeNulls, const Support::tolva_wstring& in_corName);
    ~AEUnpivot() override;

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // The output columns copied, not derived again.
    AEUnpivot* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_RX_UNPIVOT; }
    // AEUnpivot: Alias="c" MeasureCols={"m",...} UnpivotCols={"u",...}
    Support::tolva_wstring GetLogString() const override;

    // 0 the operand, 1 the groups; another index throws
    // SEInvalidArgumentException.
    size_t GetChildCount() const override { return 2; }
    AENode* GetChild(size_t in_index) override;
    const AENode* GetChild(size_t in_index) const override;
    void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;

    tolva_uint16 GetColumnCount() const override { return m_columns->GetColumnCount(); }
    // A position not below the count throws SEInvalidArgumentException.
    DSI::IColumn* GetColumn(tolva_uint16 in_column) const override;
    // The execution operator reads what the rows need.
    void SetDataNeeded(tolva_uint16, bool) override {}

    void GetCatalogName(Support::tolva_wstring& out_catalogName) const override { out_catalogName.Clear(); }
    void GetSchemaName(Support::tolva_wstring& out_schemaName) const override { out_schemaName.Clear(); }
    void GetTableName(Support::tolva_wstring& out_tableName) const override { out_tableName = GetCorName(); }
    DSI::IColumn* GetBaseColumn(tolva_uint16 in_column) const override { return GetColumn(in_column); }

    AEUnpivot* GetAsUnpivot() override { return this; }
    const AEUnpivot* GetAsUnpivot() const override { return this; }

    const std::vector<Support::tolva_wstring>& GetMeasureColumnList() const { return m_measureColumnList; }
    std::vector<Support::tolva_wstring> GetMeasureColumnList() { return m_measureColumnList; }
    const std::vector<Support::tolva_wstring>& GetUnpivotColumnList() const { return m_unpivotColumnList; }
    std::vector<Support::tolva_wstring> GetUnpivotColumnList() { return m_unpivotColumnList; }
    AEUnpivotGroupDefinitionList* GetUnpivotGroupDefinitionList() { return m_groupDefinitionList.Get(); }
    const AEUnpivotGroupDefinitionList* GetUnpivotGroupDefinitionList() const { return m_groupDefinitionList.Get(); }
    // The carried operand columns, ascending.
    const std::vector<tolva_uint16>& GetUnreferencedColumnNumbers() const { return m_unreferencedColumnNumbers; }
    const std::vector<UnpivotColumnType>& GetColumnTypes() const { return m_columnTypes; }
    // Per output column: the operand column of a carried column, the
    // measure index of a measure column, the unpivot index of an unpivot
    // column.
    const std::vector<tolva_uint16>& GetUnpivotGroupDefMapping() const { return m_groupDefMapping; }
    bool IncludeNulls() const { return m_includeNulls; }
    const DSI::DSIResultSetColumns& GetMetadataColumns() const { return *m_columns; }

private:
    AEUnpivot(const AEUnpivot& in_other);

    void InitializeColumns();
    void FindUnreferencedColumns();
    void AddMeasureColumns();
    void AddUnpivotColumns();
    // Names the column of a measure or unpivot column and appends it.
    void AddCoercedColumn(const std::vector<DSI::IColumn*>& in_columns, const Support::tolva_wstring& in_name,
                          UnpivotColumnType in_type, tolva_uint16 in_mapping);
    void AddColumn(Support::AutoPtr<DSI::IColumn> in_column, UnpivotColumnType in_type, tolva_uint16 in_mapping);
    AEUnpivotGroupDefinition& Group(size_t in_index) const;

    std::vector<UnpivotColumnType> m_columnTypes;
    std::vector<Support::tolva_wstring> m_measureColumnList;
    std::vector<Support::tolva_wstring> m_unpivotColumnList;
    Support::AutoPtr<AEUnpivotGroupDefinitionList> m_groupDefinitionList;
    ICoercionHandler* m_coercionHandler;
    Support::AutoPtr<DSI::DSIResultSetColumns> m_columns;
    std::vector<tolva_uint16> m_unreferencedColumnNumbers;
    std::vector<tolva_uint16> m_groupDefMapping;
    bool m_includeNulls;
};

} // namespace VAZAziruz
} // namespace Tolva
