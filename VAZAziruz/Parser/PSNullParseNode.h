// The null leaf: an absent optional part, present at its fixed position.
#pragma once

#include "VAZAziruz/Parser/PSParseNode.h"

namespace Tolva {
namespace VAZAziruz {

class PSNullParseNode : public PSParseNode
{
public:
    PSNullParseNode();
    PSNullParseNode(const PSNullParseNode& in_other);
    ~PSNullParseNode() override;

    PSDataType GetDataType() const override { return PS_DT_NULL; }
    void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
    PSParseNode* Clone() const override;
    const Support::tolva_wstring& ToString() const override;
    Support::tolva_wstring GetLogString() const override;
};

} // namespace VAZAziruz
} // namespace Tolva
