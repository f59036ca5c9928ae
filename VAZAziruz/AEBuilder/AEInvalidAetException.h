// A malformed algebraic tree found while it is used: general error (HY000),
// the engine's message component; parameters the raising source unit and
// the line.
#pragma once

#include "VAZAziruz/DSIExt/SEVazAziruzException.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

extern const Support::tolva_wstring AE_EK_INVALID_AET;
extern const Support::tolva_wstring AE_EK_UNSUPPORTED_TYPE;

class AEInvalidAetException : public SEVazAziruzException
{
public:
    AEInvalidAetException(const Support::tolva_wstring& in_msgKey,
                          const std::vector<Support::tolva_wstring>& in_msgParams);
    AEInvalidAetException(const Support::tolva_wstring& in_msgKey,
                          std::vector<Support::LocalizableString> in_msgParams);
};

} // namespace VAZAziruz
} // namespace Tolva

// The unit is the raising file below the engine's root, without extension,
// such as "AETree/Relational/AEJoin".
#define AETHROW_INVALID_AET(unit)                                                                           \
    TOLVA_THROW(Tolva::VAZAziruz::AEInvalidAetException(Tolva::VAZAziruz::AE_EK_INVALID_AET,                \
                                                        Tolva::VAZAziruz::SESourcePosition((unit), __LINE__)))
