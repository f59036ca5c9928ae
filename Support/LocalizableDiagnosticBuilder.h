// Builds a LocalizableDiagnostic parameter by parameter; Build(false) moves
// the key and list out and leaves the builder consumed.
#pragma once

#include "Support/LocalizableDiagnostic.h"
#include "Support/LocalizableStringVecBuilder.h"

#include <string>
#include <utility>

namespace Tolva {
namespace Support {

class LocalizableDiagnosticBuilder
{
public:
    // A null key throws InvalidOperationException.
    LocalizableDiagnosticBuilder(tolva_int32 in_componentID, tolva_wstring in_messageKey,
                                 tolva_size_t in_reservedParameters = 0);

    // All of these throw InvalidOperationException once the builder is
    // consumed; the text forms convert as the parameter list does.
    LocalizableDiagnosticBuilder& AddParameter(LocalizableString in_parameter) { return Add(std::move(in_parameter)); }
    LocalizableDiagnosticBuilder& AddParameter(LocalizableDiagnostic in_parameter);
    LocalizableDiagnosticBuilder& AddParameter(tolva_wstring in_parameter) { return Add(std::move(in_parameter)); }
    LocalizableDiagnosticBuilder& AddParameter(const tolva_string& in_parameter) { return Add(in_parameter); }
    LocalizableDiagnosticBuilder& AddParameter(const char* in_stringData, tolva_int32 in_length,
                                               EncodingType in_encoding)
    {
        return Add(in_stringData, in_length, in_encoding);
    }
    LocalizableDiagnosticBuilder& AddParameter(const std::wstring& in_parameter) { return Add(in_parameter); }
    LocalizableDiagnosticBuilder& AddParameter(const wchar_t* in_stringData, tolva_int32 in_length)
    {
        return Add(in_stringData, in_length);
    }
    LocalizableDiagnosticBuilder& AddParameter(tolva_int64 in_parameter);
    LocalizableDiagnosticBuilder& AddParameter(tolva_uint64 in_parameter);

    // true: from copies, the builder unchanged; false: consumes the builder.
    LocalizableDiagnostic Build(bool in_allowReuse);

    void Clear() { m_builder.Clear(); }
    tolva_size_t GetNumParameters() const { return m_builder.GetNumParameters(); }
    const LocalizableString& GetParameter(tolva_size_t in_index) const { return m_builder.GetParameter(in_index); }
    void ReserveParameters(tolva_size_t in_toReserve) { m_builder.ReserveParameters(in_toReserve); }

private:
    void CheckNotConsumed(const char* in_function, int in_line) const;

    template <typename... Args>
    LocalizableDiagnosticBuilder& Add(Args&&... in_args)
    {
        CheckNotConsumed("LocalizableDiagnosticBuilder::AddParameter", __LINE__);
        m_builder.AddParameter(std::forward<Args>(in_args)...);
        return *this;
    }

    tolva_wstring m_messageKey;
    tolva_int32 m_componentID;
    LocalizableStringVecBuilder m_builder;
};

} // namespace Support
} // namespace Tolva
