// SQL GUID values as 36-character text and as the ODBC GUID structure.
// A text that does not fit whole is refused, never cut.
#pragma once

#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCFunctor.h"

#include <type_traits>

namespace Tolva {
namespace Support {

// in_isWide: the text in the driver manager's wide encoding as it is when
// built, else narrow.
class GuidToTextFunctor
{
public:
    GuidToTextFunctor(const SqlCTypeMetadata& in_cMetadata, bool in_isWide);

    void operator()(const void* in_source, tolva_signed_native in_sourceLength, void* in_target,
                    tolva_signed_native& io_targetLength, IConversionListener& in_listener) const;

private:
    const EncodingType m_encodingType;
    const tolva_signed_native m_targetLength;
    const bool m_isWide;
};

class GuidToCharFunctor : public GuidToTextFunctor
{
public:
    GuidToCharFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata)
        : GuidToTextFunctor(in_cMetadata, false)
    {
    }
};

class GuidToWCharFunctor : public GuidToTextFunctor
{
public:
    GuidToWCharFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata)
        : GuidToTextFunctor(in_cMetadata, true)
    {
    }
};

class GuidToGuidFunctor
{
public:
    GuidToGuidFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata&) {}

    void operator()(const void* in_source, tolva_signed_native in_sourceLength, void* in_target,
                    tolva_signed_native& io_targetLength, IConversionListener& in_listener) const;
};

template <TDWType S, TDWType C>
struct SqlToCFunctorChoice<SqlToCFamily::GUID_TO_VALUE, S, C>
{
    using Type = std::conditional_t<TDW_C_GUID == C, GuidToGuidFunctor,
                                    std::conditional_t<TDW_C_CHAR == C, GuidToCharFunctor, GuidToWCharFunctor>>;
};

} // namespace Support
} // namespace Tolva
