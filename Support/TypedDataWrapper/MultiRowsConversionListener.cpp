// Posts the results of one column of a bulk conversion straight to the handle's warning listener.
#include "Support/TypedDataWrapper/MultiRowsConversionListener.h"

#include "Support/TypedDataWrapper/ConversionResult.h"

namespace Tolva {
namespace Support {

// Forwards each conversion result to the warning listener with a fixed column number and the row
// number read at that moment through a reference. The caller must keep that counter alive and
// advance it between rows.
MultiRowsConversionListener::MultiRowsConversionListener(tolva_uint16 in_columnIndex,
                                                         tolva_unsigned_native& in_rowNumberSource,
                                                         IWarningListener& in_diagMgr)
    : m_columnNumber(static_cast<tolva_uint16>(in_columnIndex + 1)), m_rowNumberSource(in_rowNumberSource),
      m_warningListener(in_diagMgr)
{
}

void MultiRowsConversionListener::Post(const ConversionResult& in_result)
{
    if (in_result.Check(m_warningListener, m_columnNumber, static_cast<tolva_signed_native>(m_rowNumberSource), false))
    {
        // The set keeps a row once, however many errors it has; the same row may also be in the
        // warning set.
        m_rowsWithError.insert(m_rowNumberSource);
    }
    else
    {
        OnWarning();
    }
}

void MultiRowsConversionListener::OnWarning()
{
    m_rowsWithWarning.insert(m_rowNumberSource);
}

void MultiRowsConversionListener::Reset()
{
    // Forgets the rows only; the row counter is not rewound.
    m_rowsWithWarning.clear();
    m_rowsWithError.clear();
}

} // namespace Support
} // namespace Tolva
