// A binary literal: two hexadecimal digits of either case per byte. Read
// piecewise; an empty literal is an empty value, not NULL.
#pragma once

#include "VAZAziruz/ETree/Value/ETLiteral.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETBinaryLiteral : public ETLiteral
{
public:
    // Text of odd length throws "DSIHexToBinaryConversionOddLengthError", a
    // character that is no hexadecimal digit
    // "DSIHexToBinaryConversionInvalidCharacterError".
    explicit ETBinaryLiteral(const Support::tolva_wstring& in_value);

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETBinaryLiteral"); }
    bool RetrieveData(ETDataRequest& io_request) override;

    const std::vector<tolva_byte>& GetValue() const { return m_value; }

private:
    std::vector<tolva_byte> m_value;
};

} // namespace VAZAziruz
} // namespace Tolva
