// The scalar-function node over N arguments of the value types Ts...: the
// argument list (owned), and per argument a whole-value request of its
// expected type and a typed pointer into that request's buffer, made once.
// A character argument is read from its request's SqlData, its Ts entry
// being tolva_uint8. The node never converts: the arguments arrive in the
// expected types. Function classes derive from an instance and add only
// their evaluation, usually RetrieveArguments() first: NULL in, NULL out.
#pragma once

#include "DSI/DSITypeUtilities.h"
#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/ETree/Value/ETValueList.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFn.h"

#include <tuple>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

template <class... Ts>
class ETScalarFnT : public ETScalarFn
{
public:
    static constexpr size_t ARG_COUNT = sizeof...(Ts);

    // in_argMetadata holds at least ARG_COUNT expected types, in argument
    // order; a list of another length is a broken invariant.
    ETScalarFnT(const std::vector<Support::SqlTypeMetadata*>& in_argMetadata, Support::AutoPtr<ETValueList> in_arguments)
        : m_arguments(in_arguments)
    {
        TOLVA_ASSERT(!m_arguments.IsNull());
        TOLVA_ASSERT(ARG_COUNT == m_arguments->GetChildCount());
        TOLVA_ASSERT(ARG_COUNT <= in_argMetadata.size());
        for (size_t i = 0; i < ARG_COUNT; ++i)
        {
            m_args[i] = nullptr;
            m_data[i].CreateSqlData(in_argMetadata[i], true);
            m_data[i].SetMaxSize(DSI::RETRIEVE_ALL_DATA);
        }
        TakeBuffers(std::index_sequence_for<Ts...>());
    }

    size_t GetChildCount() const override
    {
        TOLVA_ASSERT(ARG_COUNT == m_arguments->GetChildCount());
        return ARG_COUNT;
    }
    ETNode* GetChild(size_t in_index) override { return m_arguments->GetChild(in_index); }

    void Open() override
    {
        m_arguments->Open();
        for (size_t i = 0; i < ARG_COUNT; ++i)
        {
            m_args[i] = m_arguments->GetItem(i);
        }
    }
    void Close() override
    {
        for (size_t i = 0; i < ARG_COUNT; ++i)
        {
            m_args[i] = nullptr;
        }
        m_arguments->Close();
    }
    bool IsOpen() override { return m_arguments->IsOpen(); }
    void Reset() override { m_arguments->Reset(); }

protected:
    template <size_t I>
    using ArgType = typename std::tuple_element<I, std::tuple<Ts...>>::type;

    // The value of argument I as its value type.
    template <size_t I>
    ArgType<I>& Arg()
    {
        return *std::get<I>(m_buffers);
    }
    Support::SqlData& ArgData(size_t in_index) { return *m_data[in_index].GetSqlData(); }
    ETDataRequest& ArgRequest(size_t in_index) { return m_data[in_index]; }
    ETValueExpr& ArgExpr(size_t in_index) { return *m_arguments->GetItem(in_index); }

    // Reads argument in_index afresh; true when it is NULL.
    bool RetrieveArgument(size_t in_index)
    {
        Support::SqlData& data = ArgData(in_index);
        data.SetNull(false);
        data.SetLength(0);
        ArgExpr(in_index).RetrieveData(m_data[in_index]);
        return data.IsNull();
    }

    // Every argument, in order, each exactly once; true when any is NULL,
    // and then the result is already marked NULL.
    bool RetrieveArguments(ETDataRequest& io_request)
    {
        bool anyNull = false;
        for (size_t i = 0; i < ARG_COUNT; ++i)
        {
            ArgData(i).SetNull(false);
        }
        for (size_t i = 0; i < ARG_COUNT; ++i)
        {
            anyNull = RetrieveArgument(i) || anyNull;
        }
        if (anyNull)
        {
            io_request.GetSqlData()->SetNull(true);
        }
        return anyNull;
    }

private:
    template <size_t... I>
    void TakeBuffers(std::index_sequence<I...>)
    {
        m_buffers = std::make_tuple(static_cast<Ts*>(m_data[I].GetSqlData()->GetBuffer())...);
    }

    Support::AutoPtr<ETValueList> m_arguments;
    ETValueExpr* m_args[ARG_COUNT == 0 ? 1 : ARG_COUNT];
    ETDataRequest m_data[ARG_COUNT == 0 ? 1 : ARG_COUNT];
    std::tuple<Ts*...> m_buffers;
};

template <class T>
using ETUnaryFnT = ETScalarFnT<T>;
template <class T1, class T2>
using ETBinaryFnT = ETScalarFnT<T1, T2>;
template <class T1, class T2, class T3>
using ETTernaryFnT = ETScalarFnT<T1, T2, T3>;
template <class T1, class T2, class T3, class T4>
using ETQuaternaryFnT = ETScalarFnT<T1, T2, T3, T4>;

// A fixed-size result, written whole.
template <class R>
bool StoreResult(ETDataRequest& io_request, const R& in_value)
{
    Support::SqlData* target = io_request.GetSqlData();
    TOLVA_ASSERT(target->GetBuffer());
    *static_cast<R*>(target->GetBuffer()) = in_value;
    return false;
}

inline bool StoreNull(ETDataRequest& io_request)
{
    io_request.GetSqlData()->SetNull(true);
    return false;
}

} // namespace VAZAziruz
} // namespace Tolva
