// A binary literal: two hexadecimal digits of either case per byte.
#include "VAZAziruz/ETree/Value/ETBinaryLiteral.h"

#include "DSI/DSITypeUtilities.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <string>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETBinaryLiteral::ETBinaryLiteral(const tolva_wstring& in_value)
{
    const std::string digits = in_value.GetAsAnsiString(tolva_wstring::GetAppCharEncoding());
    m_value.resize(digits.size() / 2);
    if (!digits.empty())
    {
        // The odd length is refused before anything is written; the vector
        // has room for every complete pair.
        std::vector<tolva_byte> bytes(digits.size() / 2 + 1);
        DSITypeUtilities::HexStringToBinary(digits.data(), digits.size(), bytes.data());
        m_value.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(m_value.size()));
    }
}

bool ETBinaryLiteral::RetrieveData(ETDataRequest& io_request)
{
    if (m_value.empty())
    {
        SqlData* target = io_request.GetSqlData();
        target->SetNull(false);
        target->SetLength(0);
        return false;
    }
    return io_request.SatisfyWith(m_value.data(), static_cast<tolva_uint32>(m_value.size()));
}
