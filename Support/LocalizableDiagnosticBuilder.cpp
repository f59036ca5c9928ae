// Builds a LocalizableDiagnostic parameter by parameter.
#include "Support/LocalizableDiagnosticBuilder.h"

#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/LocalizableMacros.h"

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Collects a component id, a message key and parameters and turns them into a
// LocalizableDiagnostic. A null key doubles as the consumed mark: the constructor refuses one,
// Build(false) clears the key, and CheckNotConsumed looks for it before a parameter is added or a
// diagnostic is built. Conversion of parameters is left to the inner list builder.
[[noreturn]] void ThrowInvalidOperation(const char* in_function, int in_line)
{
    TOLVA_THROW(InvalidOperationException(SupportError(TL_ERR_INVALID_OPR),
                                          VEL_LOCALIZABLE_STRING_VEC3(in_function, __FILE__, tolva_wstring(std::to_string(in_line)))));
}

} // namespace

LocalizableDiagnosticBuilder::LocalizableDiagnosticBuilder(tolva_int32 in_componentID, tolva_wstring in_messageKey,
                                                           tolva_size_t in_reservedParameters)
    : m_messageKey(std::move(in_messageKey)), m_componentID(in_componentID), m_builder(in_reservedParameters)
{
    if (m_messageKey.IsNull())
    {
        ThrowInvalidOperation("LocalizableDiagnosticBuilder::LocalizableDiagnosticBuilder", __LINE__);
    }
}

void LocalizableDiagnosticBuilder::CheckNotConsumed(const char* in_function, int in_line) const
{
    if (m_messageKey.IsNull())
    {
        ThrowInvalidOperation(in_function, in_line);
    }
}

LocalizableDiagnosticBuilder& LocalizableDiagnosticBuilder::AddParameter(LocalizableDiagnostic in_parameter)
{
    // Without the cast this overload would call itself without end. The plain holder shares the
    // diagnostic's implementation, so it is still localised as a diagnostic.
    return AddParameter(static_cast<LocalizableString>(in_parameter));
}

LocalizableDiagnosticBuilder& LocalizableDiagnosticBuilder::AddParameter(tolva_int64 in_parameter)
{
    CheckNotConsumed("LocalizableDiagnosticBuilder::AddParameter", __LINE__);
    m_builder.DoAddParameter(in_parameter);
    return *this;
}

LocalizableDiagnosticBuilder& LocalizableDiagnosticBuilder::AddParameter(tolva_uint64 in_parameter)
{
    CheckNotConsumed("LocalizableDiagnosticBuilder::AddParameter", __LINE__);
    m_builder.DoAddParameter(in_parameter);
    return *this;
}

LocalizableDiagnostic LocalizableDiagnosticBuilder::Build(bool in_allowReuse)
{
    CheckNotConsumed("LocalizableDiagnosticBuilder::Build", __LINE__);
    if (in_allowReuse)
    {
        // Key and list are copied, so a later Build gives these parameters again plus those added
        // since.
        return LocalizableDiagnostic(m_componentID, m_messageKey, m_builder.GetParameters());
    }
    LocalizableDiagnostic built(m_componentID, std::move(m_messageKey), std::move(m_builder.GetParameters()));
    // The consumed check relies on the key, so it is cleared here rather than left in whatever
    // state the move gave it.
    m_messageKey.Clear();
    m_builder.Clear();
    return built;
}
