// Expectations on the engine's exceptions for the node model's tests.
#include "AETreeTestSupport.h"

#include "Support/tests/type_support.h"

namespace AETreeTest {

using namespace Tolva::Support;

namespace {

// The type classification that type metadata asks for, for the whole program.
class TypeServices : public ::testing::Environment
{
public:
    // Googletest runs this once, before the first test of the program. The environment is
    // registered while namespace-scope objects are being initialised, ahead of RUN_ALL_TESTS, and
    // googletest then owns and deletes it.
    void SetUp() override { SupportTest::InstallTypeUtilities(); }
};

::testing::Environment* const s_typeServices = ::testing::AddGlobalTestEnvironment(new TypeServices());

} // namespace

// Only ErrorException is caught; anything else in_call throws passes on to the test. When nothing
// is thrown the key stays empty, so both helpers below report a failure that shows an empty key.
ThrownError ThrownBy(const std::function<void()>& in_call)
{
    ThrownError thrown;
    try
    {
        in_call();
    }
    catch (const ErrorException& e)
    {
        thrown.m_key = e.GetMessageKeyOrText().GetAsUTF8();
        thrown.m_component = e.GetComponentId();
        for (const tolva_wstring& param : *e.GetMessageParams())
        {
            thrown.m_params.push_back(param.GetAsUTF8());
        }
    }
    return thrown;
}

::testing::AssertionResult ThrowsInvalidOperation(const std::function<void()>& in_call, const std::string& in_operation,
                                                  const std::string& in_unit)
{
    const ThrownError thrown = ThrownBy(in_call);
    if (thrown.m_key != "InvalidOperation")
    {
        return ::testing::AssertionFailure() << "threw \"" << thrown.m_key << "\", not InvalidOperation";
    }
    // The count is tested first, so the indexing that follows stays in range. Parameter 0 is the
    // operation and parameter 1 the unit, which an empty in_unit leaves unchecked; the third is
    // counted but not compared.
    if ((3 != thrown.m_params.size()) || (thrown.m_params[0] != in_operation) ||
        (!in_unit.empty() && (thrown.m_params[1] != in_unit)))
    {
        std::string params;
        for (const std::string& param : thrown.m_params)
        {
            params += " [" + param + "]";
        }
        return ::testing::AssertionFailure() << "parameters" << params;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ThrowsInvalidArgument(const std::function<void()>& in_call)
{
    const ThrownError thrown = ThrownBy(in_call);
    // The parameters are only counted, so a test cannot tell from this which argument was refused.
    if ((thrown.m_key != "InvalidArgument") || (2 != thrown.m_params.size()))
    {
        return ::testing::AssertionFailure() << "threw \"" << thrown.m_key << "\" with " << thrown.m_params.size()
                                             << " parameters";
    }
    return ::testing::AssertionSuccess();
}

} // namespace AETreeTest
