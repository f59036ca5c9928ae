// DATABASE and USER (the connection's values when the node is built), IFNULL
// and NULL.
#pragma once

#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFnT.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtDataEngineContext;

// A connection property's text, read once; a property without text is NULL.
class ETConnectionTextFn : public ETNullaryFn
{
public:
    bool RetrieveData(ETDataRequest& io_request) override { return io_request.SatisfyWith(m_text); }

protected:
    ETConnectionTextFn(DSIExtDataEngineContext* in_context, bool in_isUser);

private:
    Support::tolva_wstring m_text;
};

class ETDatabaseFn : public ETConnectionTextFn
{
public:
    explicit ETDatabaseFn(DSIExtDataEngineContext* in_context) : ETConnectionTextFn(in_context, false) {}
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETDatabaseFn"); }
};

class ETUserFn : public ETConnectionTextFn
{
public:
    explicit ETUserFn(DSIExtDataEngineContext* in_context) : ETConnectionTextFn(in_context, true) {}
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETUserFn"); }
};

// IFNULL(value, replacement): the first request only learns whether the
// value is NULL; the chosen argument then answers the caller's request
// itself, so pieces and offsets pass through. The replacement is read only
// for a NULL value.
class ETIfNullFn : public ETBinaryFnT<tolva_uint8, tolva_uint8>
{
public:
    ETIfNullFn(const std::vector<Support::SqlTypeMetadata*>& in_argMetadata, Support::AutoPtr<ETValueList> in_arguments)
        : ETScalarFnT(in_argMetadata, in_arguments)
    {
        ArgRequest(0).SetMaxSize(0);
    }

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETIfNullFn"); }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        return RetrieveArgument(0) ? ArgExpr(1).RetrieveData(io_request) : ArgExpr(0).RetrieveData(io_request);
    }
};

class ETNullFn : public ETNullaryFn
{
public:
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETNullFn"); }
    bool RetrieveData(ETDataRequest& io_request) override { return StoreNull(io_request); }
};

} // namespace VAZAziruz
} // namespace Tolva
