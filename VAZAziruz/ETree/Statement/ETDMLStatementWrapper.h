// Turns a data-changing work class T into a row-count statement: the
// protocol's steps go to the work, which batches across all parameter sets
// and hands back no rows. T offers DoBeginExecution, DoExecuteCurrentParamSet,
// DoEndExecution, GetRowCount, GetChildCount and GetChild.
#pragma once

#include "Support/TolvaAbort.h"
#include "VAZAziruz/ETree/Statement/ETRowCountStatement.h"

namespace Tolva {
namespace VAZAziruz {

template <class T>
class ETDMLStatementWrapper : public ETRowCountStatement, private T
{
public:
    // An open execution ends first; its errors are dropped.
    ~ETDMLStatementWrapper() override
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
    bool GetRowCount(tolva_uint64& out_rowCount) override
    {
        out_rowCount = T::GetRowCount();
        return true;
    }

protected:
    explicit ETDMLStatementWrapper(typename T::Params&& io_params) : T(io_params) {}

    T& GetWork() { return *this; }
    const T& GetWork() const { return *this; }

    void DoBeginExecution(size_t in_numParamSets) override { T::DoBeginExecution(in_numParamSets); }
    void DoExecuteCurrentParamSet() override
    {
        Support::AutoPtr<DSI::IResult> rows = T::DoExecuteCurrentParamSet();
        TOLVA_ASSERT_AS(rows.IsNull(), "rows.IsNull()");
    }
    void DoEndExecution() override
    {
        Support::AutoPtr<DSI::IResult> rows = T::DoEndExecution();
        TOLVA_ASSERT_AS(rows.IsNull(), "rows.IsNull()");
    }
};

} // namespace VAZAziruz
} // namespace Tolva
