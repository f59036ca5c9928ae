// Text in the data store's own query language used as a single value of a
// statement, passed through untouched. A data store that offers native
// values derives from it, together with the nodes that read it; shared
// through SharedPtr.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/UnsafeSharedObject.h"

#include <vector>

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class DSIExtNamedInputParameterValue;
class ETDataRequest;

// What a data store evaluated a native expression to, for one opening.
class INativeValue
{
public:
    virtual bool RetrieveData(ETDataRequest& io_request) = 0;
    // Gives the value back; deletes it by default.
    virtual void Free() { delete this; }

protected:
    virtual ~INativeValue() {}
};

// Throws SELogicErrorException, naming the unit and the line, for empty text.
void RequireNativeText(const Support::tolva_wstring& in_nativeText, const char* in_unit, int in_line);

class DSIExtNativeValueExpression : public Support::UnsafeSharedObject
{
public:
    // Empty text throws SELogicErrorException.
    explicit DSIExtNativeValueExpression(const Support::tolva_wstring& in_nativeText);

    const Support::tolva_wstring& GetNativeText() const { return m_nativeText; }

    // Evaluates the text with the named parameter values, read on demand;
    // the caller frees the answer. A data store that cannot evaluate its
    // text refuses here with SEInvalidOperationException.
    virtual INativeValue* Open(std::vector<DSIExtNamedInputParameterValue>& io_parameters);
    // The parameters' types, when the materializer knows them; nothing here.
    virtual void SetParameterMetadata(const std::vector<Support::SqlTypeMetadata*>& in_metadata);
    // Lets the data store adjust the type it returns, and say what it
    // expects; nothing here.
    virtual void UpdateReturningMetadata(Support::SqlTypeMetadata& io_metadata,
                                         Support::SqlTypeMetadata*& out_expected);

protected:
    ~DSIExtNativeValueExpression() override = default;

private:
    const Support::tolva_wstring m_nativeText;
};

} // namespace VAZAziruz
} // namespace Tolva
