// CAST of one value to a target SQL type, optionally with a format string:
// a scalar function whose result is the target type the builder worked
// out (length, precision and scale included). CONVERT stays a plain scalar
// function.
#pragma once

#include "VAZAziruz/AETree/Value/AEScalarFn.h"

namespace Tolva {
namespace VAZAziruz {

class AECastFn : public AEScalarFn
{
public:
    AECastFn(const Support::tolva_wstring& in_name, SEScalarFnID in_id, Support::AutoPtr<Support::SqlTypeMetadata> in_resultType,
             Support::AutoPtr<DSI::DSIColumnMetadata> in_resultColumnMetadata, Support::AutoPtr<AEValueList> in_arguments,
             std::vector<Support::SqlTypeMetadata*>& io_argumentTypes, const Support::tolva_wstring& in_formatString);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AECastFn* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_CAST_FN; }
    // "AECastFn: ", then with a format string FORMAT: and the string in
    // double quotes, its own double quotes doubled.
    Support::tolva_wstring GetLogString() const override;
    // Another CAST equal as a scalar function with the same format string,
    // letter case included.
    bool IsEqual(const AENode* in_another) const override;

    AECastFn* GetAsCastFn() override { return this; }
    const AECastFn* GetAsCastFn() const override { return this; }

    const Support::tolva_wstring& GetFormatString() const { return m_formatString; }
    void SetFormatString(const Support::tolva_wstring& in_formatString) { m_formatString = in_formatString; }

private:
    AECastFn(const AECastFn& in_other) : AEScalarFn(in_other), m_formatString(in_other.m_formatString) {}

    Support::tolva_wstring m_formatString;
};

} // namespace VAZAziruz
} // namespace Tolva
