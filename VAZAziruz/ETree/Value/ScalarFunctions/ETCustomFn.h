// A call of a data store's own scalar function: computed once per row, at
// the first piece of its value, and then read from the function in pieces.
// The function decides what NULL inputs give.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/DSIExtInputParameterValue.h"
#include "VAZAziruz/DSIExt/DSIExtScalarFunction.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFn.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETCustomFn : public ETScalarFn
{
public:
    // One argument per declared input; another count is a broken invariant.
    ETCustomFn(Support::SharedPtr<DSIExtScalarFunction> in_scalarFn, Support::AutoPtr<ETValueList> in_arguments);
    ~ETCustomFn() override;

    size_t GetChildCount() const override { return m_arguments->GetChildCount(); }
    ETNode* GetChild(size_t in_index) override { return m_arguments->GetChild(in_index); }
    // "ETCustomFn: " and the function's name.
    Support::tolva_wstring GetLogString() const override;
    void Open() override { m_arguments->Open(); }
    void Close() override { m_arguments->Close(); }
    bool IsOpen() override { return m_arguments->IsOpen(); }
    void Reset() override { m_arguments->Reset(); }
    bool RetrieveData(ETDataRequest& io_request) override;

private:
    Support::SharedPtr<DSIExtScalarFunction> m_scalarFn;
    Support::AutoPtr<ETValueList> m_arguments;
    std::vector<DSIExtInputParameterValue> m_inputs;
};

} // namespace VAZAziruz
} // namespace Tolva
