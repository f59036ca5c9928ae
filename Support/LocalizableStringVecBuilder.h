// Builds a parameter list for a LocalizableDiagnostic; calls chain.
#pragma once

#include "Support/LocalizableString.h"
#include "Support/PlatformAbstraction/ICU/EncodingType.h"

#include <string>
#include <vector>

namespace Tolva {
namespace Support {

// Gathers message parameters in call order and hands the finished list over by reference. Callers
// chain the adding calls, then copy the list or move it out through the non-const GetParameters.
// There is no consumed state here; LocalizableDiagnosticBuilder adds that check on top.
class LocalizableStringVecBuilder
{
public:
    explicit LocalizableStringVecBuilder(tolva_size_t in_reservedParameters = 0);

    LocalizableStringVecBuilder& AddParameter(LocalizableString in_parameter);
    LocalizableStringVecBuilder& AddParameter(tolva_wstring in_parameter);
    // In the application's char encoding.
    LocalizableStringVecBuilder& AddParameter(const tolva_string& in_parameter);
    // in_length bytes, or TOLVA_NTS.
    LocalizableStringVecBuilder& AddParameter(const char* in_stringData, tolva_int32 in_length,
                                              EncodingType in_encoding);
    LocalizableStringVecBuilder& AddParameter(const std::wstring& in_parameter);
    // in_length wchar_t units, or TOLVA_NTS.
    LocalizableStringVecBuilder& AddParameter(const wchar_t* in_stringData, tolva_int32 in_length);

    // Decimal text.
    LocalizableStringVecBuilder& DoAddParameter(tolva_int64 in_parameter);
    LocalizableStringVecBuilder& DoAddParameter(tolva_uint64 in_parameter);

    // Also brings the list back to a known empty state after its contents were moved out, as
    // LocalizableDiagnosticBuilder::Build does.
    void Clear() { m_parameters.clear(); }
    tolva_size_t GetNumParameters() const { return m_parameters.size(); }
    // std::out_of_range past the end.
    const LocalizableString& GetParameter(tolva_size_t in_index) const { return m_parameters.at(in_index); }
    // The number is a total, not an addition: with two parameters held, reserving three makes room
    // for one more.
    void ReserveParameters(tolva_size_t in_toReserve) { m_parameters.reserve(in_toReserve); }
    // Mutable so that the list can be moved out; references obtained from GetParameter must not be
    // used after that.
    std::vector<LocalizableString>& GetParameters() { return m_parameters; }
    const std::vector<LocalizableString>& GetParameters() const { return m_parameters; }

private:
    std::vector<LocalizableString> m_parameters;
};

} // namespace Support
} // namespace Tolva
