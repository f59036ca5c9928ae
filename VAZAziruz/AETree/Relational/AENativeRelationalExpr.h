// A table whose rows come from a query in the data store's own language:
// the data engine's native result set, the PASSING values (in order, each
// with a name, empty for an unnamed one, and the SQL type it is passed as)
// and the result columns, declared in the statement or, without a COLUMNS
// list, as the native result set reports them.
#pragma once

#include "DSI/IColumns.h"
#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "Support/SharedPtr.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/DSIExt/DSIExtNativeResultSet.h"

#include <vector>

namespace Tolva {
namespace DSI {
class DSIResultSetColumns;
} // namespace DSI

namespace VAZAziruz {

class AENativeRelationalExpr : public AERelationalExpr
{
public:
    // Moves the types out of io_paramMetadata (one per PASSING value; an
    // entry may be null until Validate refuses it). Without declared
    // columns (null or empty) the columns come from the result set. A null
    // result set or list throws SEInvalidArgumentException.
    AENativeRelationalExpr(Support::SharedPtr<DSIExtNativeResultSet> in_resultSet,
                           Support::AutoPtr<AEValueList> in_params,
                           Support::AutoVector<Support::SqlTypeMetadata>& io_paramMetadata,
                           const std::vector<Support::tolva_wstring>& in_paramNames,
                           Support::AutoPtr<DSI::DSIResultSetColumns> in_columns);
    ~AENativeRelationalExpr() override;

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // The values and types cloned, the result set shared, the columns copied.
    AENativeRelationalExpr* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_RX_NATIVERELATIONALEXPR; }
    Support::tolva_wstring GetLogString() const override
    {
        return Support::tolva_wstring(L"AENativeRelationalExpr: ");
    }
    // The PASSING list, when held.
    size_t GetChildCount() const override { return m_paramsList.IsNull() ? 0 : 1; }
    // Another index than 0 throws SEInvalidArgumentException, 0 without a
    // list SEInvalidOperationException.
    AENode* GetChild(size_t in_index) override;
    const AENode* GetChild(size_t in_index) const override;
    // A missing result set, list or columns throws AEInvalidAetException, a
    // value without a type InvalidSqlDataTypeSpecified ("NULL"); then the
    // children.
    void Validate() override;
    void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;

    // Without columns each throws AEInvalidAetException.
    tolva_uint16 GetColumnCount() const override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) const override;
    // A column not below the count throws SEInvalidArgumentException.
    void SetDataNeeded(tolva_uint16 in_column, bool in_needed) override;
    AENativeRelationalExpr* GetAsNativeRelationalExpr() override { return this; }
    const AENativeRelationalExpr* GetAsNativeRelationalExpr() const override { return this; }

    bool HasParamsList() const { return !m_paramsList.IsNull(); }
    // Each without one throws SEInvalidOperationException.
    AEValueList* GetParamList() const;
    DSIExtNativeResultSet* GetNativeResultSet() const;
    const std::vector<Support::tolva_wstring>& GetParamNames() const { return m_paramNames; }
    Support::AutoVector<Support::SqlTypeMetadata>& GetParamMetadata() { return m_paramMetadata; }
    const std::vector<tolva_uint8>& GetDataNeededColumns() const { return m_dataNeededCols; }

    // The data store adjusts the PASSING types, then the columns are asked
    // for again; before each materialisation.
    void UpdateParameterMetadata();
    // Without a COLUMNS list: the result set's columns for the values, in
    // place of those held. No columns, or another number of them than
    // before, throws SELogicErrorException.
    void SetColumns();

private:
    AENativeRelationalExpr(const AENativeRelationalExpr& in_other);

    // Owned copies of in_columns' columns in place of those held.
    void InitializeColumns(const DSI::IColumns& in_columns);
    const DSI::IColumns& Columns() const;

    Support::AutoPtr<AEValueList> m_paramsList;
    Support::SharedPtr<DSIExtNativeResultSet> m_nativeResultSet;
    Support::AutoVector<Support::SqlTypeMetadata> m_paramMetadata;
    Support::AutoPtr<DSI::IColumns> m_columns;
    std::vector<Support::tolva_wstring> m_paramNames;
    std::vector<tolva_uint8> m_dataNeededCols;
    bool m_columnsFromResultSet;
};

} // namespace VAZAziruz
} // namespace Tolva
