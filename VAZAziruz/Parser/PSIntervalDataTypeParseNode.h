// An interval data type: its kind and precisions, its full type text (such as
// INTERVAL DAY(2) TO SECOND(6)) and its plain text without precisions
// (INTERVAL DAY TO SECOND).
#pragma once

#include "VAZAziruz/Parser/PSParseNode.h"

namespace Tolva {
namespace VAZAziruz {

class PSIntervalDataTypeParseNode : public PSParseNode
{
public:
    PSIntervalDataTypeParseNode(PSIntervalDataType in_kind, tolva_uint32 in_leadingPrecision,
                                tolva_uint32 in_fractionalPrecision);
    PSIntervalDataTypeParseNode(const PSIntervalDataTypeParseNode& in_other);
    ~PSIntervalDataTypeParseNode() override;

    PSDataType GetDataType() const override { return PS_DT_INTERVAL_DATATYPE; }
    void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
    PSParseNode* Clone() const override;
    PSIntervalDataType GetIntervalDataType() const override { return m_kind; }
    Support::tolva_wstring GetLogString() const override;

    tolva_uint32 GetLeadingFieldPrecision() const { return m_leadingPrecision; }
    tolva_uint32 GetFractionalSecondsPrecision() const { return m_fractionalPrecision; }
    const Support::tolva_wstring& GetPlainTypeString() const { return m_plainText; }
    // The ODBC interval type code of the kind; a kind outside 0 to 12 fails with invalid argument.
    tolva_int16 GetSqlType() const;
    // Recomputes both texts from the kind and the precisions.
    void UpdateString();

    // The kinds that end in a seconds field with its own precision.
    static bool HasFractionalSeconds(PSIntervalDataType in_kind);

private:
    PSIntervalDataType m_kind;
    tolva_uint32 m_leadingPrecision;
    tolva_uint32 m_fractionalPrecision;
    Support::tolva_wstring m_plainText;
};

} // namespace VAZAziruz
} // namespace Tolva
