// Turns a data-changing work class T into a statement that hands back the
// rows it changed: the protocol's steps go to the work, and its rows pass
// on unchanged. T offers what ETDMLStatementWrapper needs, and
// GetRequestedColumns.
#pragma once

#include "VAZAziruz/ETree/Statement/ETModifiedRowsStatement.h"

namespace Tolva {
namespace VAZAziruz {

template <class T>
class ETModifiedRowsStatementWrapper : public ETModifiedRowsStatement, private T
{
public:
    // An open execution ends first; its rows and errors are dropped.
    ~ETModifiedRowsStatementWrapper() override
    {
        try
        {
            EndExecution();
        }
        catch (...)
        {
        }
    }

    size_t GetChildCount() const override { return T::GetChildCount(); }
    ETNode* GetChild(size_t in_index) override { return T::GetChild(in_index); }
    const std::vector<tolva_uint16>& GetReturnedColumns() const override { return T::GetRequestedColumns(); }
    // The rows the set just executed changed.
    tolva_uint64 GetWorkRowCount() const { return T::GetRowCount(); }

protected:
    ETModifiedRowsStatementWrapper(typename T::Params&& io_params, bool in_coalesce)
        : ETModifiedRowsStatement(in_coalesce), T(io_params)
    {
    }

    T& GetWork() { return *this; }
    const T& GetWork() const { return *this; }

    void DoBeginExecution(size_t in_numParamSets) override { T::DoBeginExecution(in_numParamSets); }
    Support::AutoPtr<DSI::IResult> DoExecuteCurrentParamSet() override { return T::DoExecuteCurrentParamSet(); }
    Support::AutoPtr<DSI::IResult> DoEndExecution() override { return T::DoEndExecution(); }
};

} // namespace VAZAziruz
} // namespace Tolva
