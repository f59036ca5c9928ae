// Posts the results of one column of a bulk conversion straight to the
// handle's warning listener, each with its own row, and remembers which
// rows had warnings and which had errors.
#pragma once

#include "Support/TolvaTypes.h"
#include "Support/TypedDataWrapper/IBulkConversionListener.h"

#include <set>

namespace Tolva {
namespace Support {

class IWarningListener;

typedef std::set<tolva_unsigned_native> RowNumberSet;

class MultiRowsConversionListener : public IBulkConversionListener
{
public:
    // in_columnIndex is 0-based; diagnostics carry in_columnIndex + 1.
    MultiRowsConversionListener(tolva_uint16 in_columnIndex, tolva_unsigned_native& in_rowNumberSource,
                                IWarningListener& in_diagMgr);
    MultiRowsConversionListener(const MultiRowsConversionListener&) = delete;
    MultiRowsConversionListener& operator=(const MultiRowsConversionListener&) = delete;

    void Post(const ConversionResult& in_result) override;
    tolva_unsigned_native& GetRowNumberSource() override { return m_rowNumberSource; }
    // Copies the source's present value into the counter given at construction.
    void RegisterRowNumberSource(tolva_unsigned_native& in_source) override { m_rowNumberSource = in_source; }
    virtual void Reset();

    void OnWarning();
    const RowNumberSet& GetRowsWithError() const { return m_rowsWithError; }
    const RowNumberSet& GetRowsWithWarning() const { return m_rowsWithWarning; }
    tolva_uint16 GetColumnNumber() const { return m_columnNumber; }
    tolva_unsigned_native GetCurrentRow() const { return m_rowNumberSource; }
    IWarningListener& GetWarningListener() const { return m_warningListener; }

private:
    const tolva_uint16 m_columnNumber;
    tolva_unsigned_native& m_rowNumberSource;
    IWarningListener& m_warningListener;
    RowNumberSet m_rowsWithWarning;
    RowNumberSet m_rowsWithError;
};

} // namespace Support
} // namespace Tolva
