// A dynamic parameter in the tree: it reads the parameter's shared data.
// Output values of procedures are written into GetOutputData.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/ETree/ETValueExpr.h"
#include "VAZAziruz/ETree/Value/ETParameterData.h"

namespace Tolva {
namespace VAZAziruz {

class ETParameter : public ETValueExpr
{
public:
    // Null data is a broken invariant.
    explicit ETParameter(const Support::SharedPtr<ETParameterData>& in_data);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_PARAMETER; }
    size_t GetChildCount() const override { return 0; }
    // Refuses every index: SEInvalidArgumentException.
    ETNode* GetChild(size_t in_index) override;
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETParameter"); }

    void Open() override {}
    void Close() override {}
    bool IsOpen() override { return true; }
    bool RetrieveData(ETDataRequest& io_request) override { return m_data->RetrieveData(io_request); }
    ETParameter* GetAsParameter() override { return this; }
    const ETParameter* GetAsParameter() const override { return this; }

    virtual bool IsDefaultValue() const { return m_data->IsDefaultValue(); }
    void SetIsDefaultValue(bool in_isDefault) { m_data->SetIsDefaultValue(in_isDefault); }
    // Null when the parameter takes no output.
    Support::SqlData* GetOutputData() const { return m_data->GetOutputData(); }
    void RegisterCacheInvalidationListener(ETCacheInvalidationListener* in_listener)
    {
        m_data->RegisterCacheInvalidationListener(in_listener);
    }
    ETParameterData* GetParameterData() const { return m_data.Get(); }

private:
    Support::SharedPtr<ETParameterData> m_data;
};

} // namespace VAZAziruz
} // namespace Tolva
