// Text in the data store's own query language used as a single value of a
// statement, passed through untouched. A data store that offers native
// values derives from it, together with the nodes that read it; shared
// through SharedPtr.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/UnsafeSharedObject.h"

namespace Tolva {
namespace VAZAziruz {

// Throws SELogicErrorException, naming the unit and the line, for empty text.
void RequireNativeText(const Support::tolva_wstring& in_nativeText, const char* in_unit, int in_line);

class DSIExtNativeValueExpression : public Support::UnsafeSharedObject
{
public:
    // Empty text throws SELogicErrorException.
    explicit DSIExtNativeValueExpression(const Support::tolva_wstring& in_nativeText);

    const Support::tolva_wstring& GetNativeText() const { return m_nativeText; }

protected:
    ~DSIExtNativeValueExpression() override = default;

private:
    const Support::tolva_wstring m_nativeText;
};

} // namespace VAZAziruz
} // namespace Tolva
