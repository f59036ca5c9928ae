// The error of an interrupted thread.
#pragma once

#include "Support/Exceptions/ErrorException.h"

namespace Tolva {
namespace Support {

class ThreadInterruptException : public ErrorException
{
public:
    explicit ThreadInterruptException(const tolva_wstring& in_msgKey);
    ThreadInterruptException(const tolva_wstring& in_msgKey, const std::vector<tolva_wstring>& in_msgParams);
    ~ThreadInterruptException() override;
};

} // namespace Support
} // namespace Tolva
