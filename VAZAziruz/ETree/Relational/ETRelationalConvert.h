// Gives each column of its input one target SQL type (a common type per
// column for set operations and inserts): the input delivers the cell in
// the target type, and a converter made on the column's first read turns
// it into the caller's holder. A column without a target passes through.
// Pieces of a converted text or binary cell count bytes of the converted
// value, which need not match the input's (another encoding, hexadecimal
// digits): the cell is converted whole at its first piece and every piece
// of it is served from that value, until the input moves.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "VAZAziruz/ETree/Relational/ETUnaryRelationalExpr.h"

#include <vector>

namespace Tolva {
namespace DSI {
class IConnection;
} // namespace DSI
namespace Support {
class ISqlToSqlConverter;
class IWarningListener;
class SqlData;
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class ETRelationalConvert : public ETUnaryRelationalExpr
{
public:
    // One target type per output column (null: no conversion), borrowed for
    // the construction only. A null input, an empty type list or a null
    // warning listener throws SEInvalidArgumentException. The connection's
    // converter factory is used, the process-wide one without a connection.
    ETRelationalConvert(const std::vector<Support::SqlTypeMetadata*>& in_targetTypes,
                        Support::AutoPtr<ETRelationalExpr> in_input, Support::IWarningListener* in_warningListener,
                        DSI::IConnection* in_connection);
    ~ETRelationalConvert() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_RELATIONAL_CONVERT; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETRelationalConvert"); }

    void Open(const Context& in_context) override
    {
        ForgetWholeValues();
        m_operand->Open(in_context);
    }
    void Close() override
    {
        ForgetWholeValues();
        m_operand->Close();
    }
    bool IsOpen() override { return m_operand->IsOpen(); }
    void Reset() override
    {
        ForgetWholeValues();
        m_operand->Reset();
    }
    bool GotoBookmark(const tolva_byte* in_bookmark) override
    {
        ForgetWholeValues();
        return m_operand->GotoBookmark(in_bookmark);
    }
    // The input's column (its own type, not the target type).
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override { return m_operand->GetColumn(in_column); }
    tolva_uint16 GetColumnCount() override { return static_cast<tolva_uint16>(m_sourceRequests.size()); }
    bool GetRowCount(tolva_uint64& out_rowCount) override { return m_operand->GetRowCount(out_rowCount); }
    bool IsOffsetSupported() override { return m_operand->IsOffsetSupported(); }
    // A column beyond the targets throws SEInvalidArgumentException;
    // conversion errors and warnings come from the conversion check.
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16) override { return false; }
    bool DoMove(const ETMoveRequest& in_request) override
    {
        ForgetWholeValues();
        return m_operand->Move(in_request);
    }

private:
    // The input's cell of a converted column, whole, converted into io_target.
    bool ConvertCell(tolva_uint16 in_column, Support::SqlData& io_target);
    // The column's holder of its converted value, of in_target's type.
    Support::SqlData& WholeValue(tolva_uint16 in_column, Support::SqlData& in_target);
    void ForgetWholeValues() { m_wholeIsCurrent.assign(m_wholeIsCurrent.size(), false); }

    Support::AutoVector<ETDataRequest> m_sourceRequests;
    Support::AutoVector<Support::ISqlToSqlConverter> m_converters;
    Support::AutoVector<Support::SqlData> m_wholeValues;
    std::vector<bool> m_wholeIsCurrent;
    Support::IWarningListener* m_warningListener;
    DSI::IConnection* m_connection;
};

} // namespace VAZAziruz
} // namespace Tolva
