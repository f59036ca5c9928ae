// SPACE(n): a text of n blanks.
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETTrimAndConcatFns.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETSpaceFn::ETSpaceFn(const std::vector<SqlTypeMetadata*>& in_argMetadata, AutoPtr<ETValueList> in_arguments,
                     EncodingType in_encoding)
    : ETScalarFnT(in_argMetadata, in_arguments)
{
    // One space in the result's encoding: a single byte, or a code unit of
    // two or four bytes in its byte order.
    std::string space(" ");
    if ((ENC_UTF16_LE == in_encoding) || (ENC_UTF32_LE == in_encoding))
    {
        space.resize((ENC_UTF16_LE == in_encoding) ? 2 : 4, '\0');
    }
    else if ((ENC_UTF16_BE == in_encoding) || (ENC_UTF32_BE == in_encoding))
    {
        space = std::string((ENC_UTF16_BE == in_encoding) ? 1 : 3, '\0') + " ";
    }
    else
    {
        space = tolva_wstring(" ").GetAsAnsiString(in_encoding);
    }
    TOLVA_ASSERT(!space.empty());
    m_spaceLength = space.size();
    for (int i = 0; i < 255; ++i)
    {
        m_spaces += space;
    }
}

bool ETSpaceFn::RetrieveData(ETDataRequest& io_request)
{
    if (RetrieveArguments(io_request))
    {
        return false;
    }
    const size_t count = static_cast<size_t>(std::min(std::max(Arg<0>(), 0), 255));
    return io_request.SatisfyWith(m_spaces.data(), static_cast<tolva_uint32>(count * m_spaceLength));
}
