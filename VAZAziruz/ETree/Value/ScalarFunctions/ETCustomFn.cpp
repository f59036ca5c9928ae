// A call of a data store's own scalar function.
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETCustomFn.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Ties a data store's scalar function to its argument expressions: the constructor pairs each
// declared input with the argument at the same position, and RetrieveData gives those pairs to the
// function.
ETCustomFn::ETCustomFn(SharedPtr<DSIExtScalarFunction> in_scalarFn, AutoPtr<ETValueList> in_arguments)
    : m_scalarFn(in_scalarFn), m_arguments(in_arguments)
{
    TOLVA_ASSERT(!m_scalarFn.IsNull() && !m_arguments.IsNull());
    const std::vector<SqlTypeMetadata*>& inputs = m_scalarFn->GetInputMetadata();
    TOLVA_ASSERT(m_arguments->GetChildCount() == inputs.size());
    m_inputs.reserve(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        m_inputs.emplace_back(inputs[i], m_arguments->GetItem(i), false);
    }
}

ETCustomFn::~ETCustomFn()
{
    // The inputs point into the arguments: they go first.
    m_inputs.clear();
}

tolva_wstring ETCustomFn::GetLogString() const
{
    tolva_wstring name;
    m_scalarFn->GetFunctionName(name);
    return tolva_wstring("ETCustomFn: ") + name;
}

bool ETCustomFn::RetrieveData(ETDataRequest& io_request)
{
    // Offset 0 marks the first piece of a row's value. A piece at offset 4096, say, skips Execute
    // and reads on from the result already computed.
    if (0 == io_request.GetOffset())
    {
        m_scalarFn->Execute(m_inputs);
    }
    return m_scalarFn->RetrieveData(io_request.GetSqlData(), io_request.GetOffset(), io_request.GetMaxSize());
}
