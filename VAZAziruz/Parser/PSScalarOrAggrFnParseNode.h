// The name of a called function, as written or as the fixed upper-case name
// of a keyword form.
#pragma once

#include "VAZAziruz/Parser/PSParseNode.h"

namespace Tolva {
namespace VAZAziruz {

class PSScalarOrAggrFnParseNode : public PSParseNode
{
public:
    explicit PSScalarOrAggrFnParseNode(Support::tolva_wstring in_name);
    PSScalarOrAggrFnParseNode(const PSScalarOrAggrFnParseNode& in_other);
    ~PSScalarOrAggrFnParseNode() override;

    PSDataType GetDataType() const override { return PS_DT_SCALARORAGGRFN; }
    void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
    PSParseNode* Clone() const override;
    const Support::tolva_wstring& ToString() const override { return m_name; }
    Support::tolva_wstring GetLogString() const override;

private:
    Support::tolva_wstring m_name;
};

} // namespace VAZAziruz
} // namespace Tolva
