// Standard exceptions that can become the driver's ErrorException: a
// caller that wants a diagnostic calls ThrowAsErrorException.
#pragma once

#include <string>

namespace Tolva {
namespace DriverSupport {

class ITranslatableException
{
public:
    virtual ~ITranslatableException() {}
    [[noreturn]] virtual void ThrowAsErrorException() const = 0;
    virtual std::string GetErrorMessage() const = 0;
};

// what() gives the base's message, else GetErrorMessage, computed once.
template <typename Base>
class AbstractTranslatableException : public Base, public ITranslatableException
{
public:
    AbstractTranslatableException() : Base("") {}
    // A copy computes its message again.
    AbstractTranslatableException(const AbstractTranslatableException& in_other)
        : Base(in_other), ITranslatableException(in_other)
    {
    }
    AbstractTranslatableException& operator=(const AbstractTranslatableException& in_other)
    {
        Base::operator=(in_other);
        m_message.clear();
        return *this;
    }

    const char* what() const noexcept override
    {
        try
        {
            if (m_message.empty())
            {
                m_message = Base::what();
                if (m_message.empty())
                {
                    m_message = this->GetErrorMessage();
                }
            }
            return m_message.c_str();
        }
        catch (...)
        {
            return "Failed to generate message for std::exception::what().";
        }
    }

private:
    mutable std::string m_message;
};

} // namespace DriverSupport
} // namespace Tolva
