// Builds a LocalizableDiagnostic parameter by parameter; Build(false) moves
// the key and list out and leaves the builder consumed.
#pragma once

#include "Support/LocalizableDiagnostic.h"
#include "Support/LocalizableStringVecBuilder.h"

namespace Tolva {
namespace Support {

class LocalizableDiagnosticBuilder
{
public:
    // A null key throws InvalidOperationException.
    LocalizableDiagnosticBuilder(tolva_int32 in_componentID, tolva_wstring in_messageKey,
                                 tolva_size_t in_reservedParameters = 0);

    // All of these throw InvalidOperationException once the builder is consumed.
    LocalizableDiagnosticBuilder& AddParameter(LocalizableString in_parameter);
    LocalizableDiagnosticBuilder& AddParameter(LocalizableDiagnostic in_parameter);
    LocalizableDiagnosticBuilder& AddParameter(tolva_wstring in_parameter);
    LocalizableDiagnosticBuilder& AddParameter(const tolva_string& in_parameter);
    LocalizableDiagnosticBuilder& AddParameter(const char* in_stringData, tolva_int32 in_length,
                                               EncodingType in_encoding);
    LocalizableDiagnosticBuilder& AddParameter(const std::wstring& in_parameter);
    LocalizableDiagnosticBuilder& AddParameter(const wchar_t* in_stringData, tolva_int32 in_length);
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

    tolva_wstring m_messageKey;
    tolva_int32 m_componentID;
    LocalizableStringVecBuilder m_builder;
};

} // namespace Support
} // namespace Tolva
