// The system's message texts of Win32 error codes and NTSTATUS codes.
#include "Support/PlatformAbstraction/TolvaUtility_Windows.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "tools/tools.h"

#include <windows.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

const DWORD SYSTEM_TEXT_FLAGS =
    FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER;

// Takes over a buffer that FormatMessageW allocated: its text without CR LF pairs.
tolva_wstring FormatAndDeleteMessage(wchar_t* in_message)
{
    TOLVA_ASSERT(in_message);
    struct BufferGuard
    {
        wchar_t* m_buffer;
        ~BufferGuard() { LocalFree(m_buffer); }
    } guard{in_message};
    tolva_wstring text(in_message);
    text.Replace(tolva_wstring(L"\r\n"), tolva_wstring(L""));
    return text;
}

// A code the system cannot format is described once: the text of the
// formatting failure is not described further.
tolva_wstring GetLastErrorTextImpl(DWORD in_error, bool in_describeFailure)
{
    wchar_t* message = nullptr;
    const DWORD count = FormatMessageW(SYSTEM_TEXT_FLAGS, nullptr, in_error, LANG_USER_DEFAULT,
                                       reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    if (0 != count)
    {
        TOLVA_ASSERT(message);
        return FormatAndDeleteMessage(message);
    }
    const DWORD failure = GetLastError();
    TOLVA_ASSERT(!message);
    TR4CE(1, "FormatMessageW() failed with GetLastError() = %u", static_cast<unsigned>(failure));
    const tolva_wstring code = NumberConverter::ConvertInt32ToWString(static_cast<tolva_int32>(in_error));
    const tolva_wstring failureCode = NumberConverter::ConvertInt32ToWString(static_cast<tolva_int32>(failure));
    if (in_describeFailure)
    {
        return tolva_wstring(L"FormatMessageW() failed while getting error message for error ") + code +
               tolva_wstring(L": ") + GetLastErrorTextImpl(failure, false);
    }
    return tolva_wstring(L"FormatMessageW() failed with error ") + failureCode +
           tolva_wstring(L" while getting error message for error ") + code;
}

} // namespace

tolva_wstring Tolva::Support::GetLastErrorText()
{
    return GetLastErrorText(GetLastError());
}

tolva_wstring Tolva::Support::GetLastErrorText(unsigned long in_error)
{
    return GetLastErrorTextImpl(in_error, true);
}

tolva_wstring Tolva::Support::GetNtStatusText(long in_status)
{
    // Inserts are not ignored: a table text that holds some fails here and
    // takes the fallback, as no arguments are given.
    const HMODULE ntdll = GetModuleHandleW(L"NTDLL.DLL");
    if (nullptr != ntdll)
    {
        wchar_t* message = nullptr;
        const DWORD count = FormatMessageW(
            FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ALLOCATE_BUFFER, ntdll,
            static_cast<DWORD>(in_status), LANG_USER_DEFAULT, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
        if (0 != count)
        {
            TOLVA_ASSERT_AS(message, "statusMessagePtr");
            return FormatAndDeleteMessage(message);
        }
        TOLVA_ASSERT_AS(!message, "!statusMessagePtr");
    }
    // Widened with its sign, then written unsigned.
    const tolva_uint64 widened = static_cast<tolva_uint64>(static_cast<tolva_int64>(static_cast<tolva_int32>(in_status)));
    return tolva_wstring(L"Unknown NTSTATUS ") + NumberConverter::ConvertUInt64ToWString(widened);
}
