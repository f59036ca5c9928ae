// Builds a parameter list for a LocalizableDiagnostic; calls chain.
#include "Support/LocalizableStringVecBuilder.h"

using namespace Tolva;
using namespace Tolva::Support;

// Converts each kind of parameter to a tolva_wstring, wraps that as a literal LocalizableString
// and appends it to one list. The overload taking a LocalizableString is the single place that
// appends, so the list keeps the order of the calls.
LocalizableStringVecBuilder::LocalizableStringVecBuilder(tolva_size_t in_reservedParameters)
{
    if (0 != in_reservedParameters)
    {
        m_parameters.reserve(in_reservedParameters);
    }
}

// A diagnostic passed here is stored as a plain holder that shares its implementation, so it is
// still localised with the message around it.
LocalizableStringVecBuilder& LocalizableStringVecBuilder::AddParameter(LocalizableString in_parameter)
{
    m_parameters.push_back(std::move(in_parameter));
    return *this;
}

LocalizableStringVecBuilder& LocalizableStringVecBuilder::AddParameter(tolva_wstring in_parameter)
{
    // The explicit wrap selects the overload above; passing the tolva_wstring on as it is would
    // make this one call itself.
    return AddParameter(LocalizableString(std::move(in_parameter)));
}

LocalizableStringVecBuilder& LocalizableStringVecBuilder::AddParameter(const tolva_string& in_parameter)
{
    return AddParameter(tolva_wstring(in_parameter));
}

LocalizableStringVecBuilder& LocalizableStringVecBuilder::AddParameter(const char* in_stringData,
                                                                       tolva_int32 in_length,
                                                                       EncodingType in_encoding)
{
    return AddParameter(tolva_wstring(in_stringData, in_length, in_encoding));
}

LocalizableStringVecBuilder& LocalizableStringVecBuilder::AddParameter(const std::wstring& in_parameter)
{
    return AddParameter(tolva_wstring(in_parameter));
}

LocalizableStringVecBuilder& LocalizableStringVecBuilder::AddParameter(const wchar_t* in_stringData,
                                                                       tolva_int32 in_length)
{
    return AddParameter(tolva_wstring(in_stringData, in_length));
}

LocalizableStringVecBuilder& LocalizableStringVecBuilder::DoAddParameter(tolva_int64 in_parameter)
{
    return AddParameter(tolva_wstring(std::to_string(in_parameter)));
}

// Unsigned values have their own form so that large ones keep their value: 18446744073709551615
// stays that text instead of turning into -1.
LocalizableStringVecBuilder& LocalizableStringVecBuilder::DoAddParameter(tolva_uint64 in_parameter)
{
    return AddParameter(tolva_wstring(std::to_string(in_parameter)));
}
