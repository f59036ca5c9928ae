// The frame every function of the table runs in: its handle and arguments
// checked before use, no exception let out, failures as returned records
// whose text lives in the storage's last error.
#pragma once

#include "LiveConnection/CInterface/LCStorage.h"
#include "LiveConnection/CInterface/LiveConnectionTypes.h"
#include "Support/Exceptions/ErrorException.h"

#include <stdexcept>
#include <string>

namespace Tolva {
namespace LiveConnection {

class LCFrame
{
public:
    static ERROR_INFO_STRUCT Success() { return ERROR_INFO_STRUCT{nullptr, 0}; }

    // Keeps the text as the last error.
    static ERROR_INFO_STRUCT ErrorRecord(const char* in_text) noexcept;

    // The text of a required text argument; a null one is refused, named.
    static std::string Text(const char* in_text, const char* in_argument);

    // A required out argument; a null one is refused, named.
    template <typename T>
    static T& Out(T* in_pointer, const char* in_argument)
    {
        if (nullptr == in_pointer)
        {
            Refuse(in_argument);
        }
        return *in_pointer;
    }

    [[noreturn]] static void Refuse(const char* in_argument);

    // Runs in_body on the object behind the handle (ISEConnection or
    // ISEQueryResult): an ErrorException becomes the object's own text for
    // it, any other exception its what().
    template <typename Object, typename Body>
    static ERROR_INFO_STRUCT Run(void* in_handle, Body in_body) noexcept
    {
        Object* object = static_cast<Object*>(in_handle);
        try
        {
            if (nullptr == object)
            {
                Refuse("handle");
            }
            in_body(*object);
            return Success();
        }
        catch (Support::ErrorException& e)
        {
            return ErrorFailure(*object, e);
        }
        catch (const std::exception& e)
        {
            return ErrorRecord(e.what());
        }
        catch (...)
        {
            return ErrorRecord("Unknown error.");
        }
    }

private:
    template <typename Object>
    static ERROR_INFO_STRUCT ErrorFailure(Object& in_object, Support::ErrorException& in_error) noexcept
    {
        try
        {
            return ErrorRecord(in_object.GetMessageForError(in_error).c_str());
        }
        catch (...)
        {
            return ErrorRecord("Unknown error.");
        }
    }
};

} // namespace LiveConnection
} // namespace Tolva
