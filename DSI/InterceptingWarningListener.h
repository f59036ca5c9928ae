// A statement's listener while it runs a batch: errors posted during a text
// are kept for that text's entry, warnings pass straight through.
#pragma once

#include "DSI/DSITypes.h"
#include "DSI/WarningListenerBase.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <vector>

namespace Tolva {
namespace DSI {

class IStatement;

class InterceptingWarningListener : public WarningListenerBase
{
public:
    explicit InterceptingWarningListener(IStatement& in_statement);

    // Wraps the statement's own listener and registers this one instead.
    void Attach();
    // Posts what is left, gives the statement its own listener back.
    void Detach();
    size_t GetInterceptedErrorCount();
    void Intercept(const ErrorException& in_error);
    // Moves the errors out; the list is left empty.
    void TakeInterceptedErrors(std::vector<ErrorException>& out_errors);
    // Last first, each removed once posted.
    void PostInterceptedErrorsToWrapped();

    const tolva_string& GetLocale() const override;
    void SetLocale(const tolva_string& in_locale) override;

protected:
    void PostKeyed(const KeyedPost& in_post) override;
    void PostFormatted(const FormattedPost& in_post) override;

private:
    InterceptingWarningListener(const InterceptingWarningListener&) = delete;
    InterceptingWarningListener& operator=(const InterceptingWarningListener&) = delete;

    // Where warnings go, and errors while detached; the lock is held.
    IWarningListener& Target() const;
    // Keeps an error while attached, else passes the post on.
    template <typename Post>
    void Posted(const Post& in_post);

    IStatement& m_statement;
    IWarningListener* m_wrapped;
    std::vector<ErrorException> m_interceptedErrors;
    CriticalSection m_criticalSection;
};

} // namespace DSI
} // namespace Tolva
