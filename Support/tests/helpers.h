// Shared pieces of the Support tests: a message source over an in-memory
// table, and text helpers.
#pragma once

#include "Support/Exceptions/ErrorException.h"
#include "Support/IMessageSource.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "tools/tests/helpers.h"

#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace SupportTest {

using Tolva::tolva_int32;
using Tolva::tolva_string;
using Tolva::Support::tolva_wstring;

// Raw bytes of a buffer, compared as a whole.
typedef std::vector<unsigned char> Bytes;

// The text as UTF-8 bytes, for readable comparisons.
inline std::string U8(const tolva_wstring& in_text)
{
    return in_text.GetAsUTF8();
}

// The message key of the ErrorException that in_action throws, or "" when none.
template <typename F>
std::string KeyThrownBy(F in_action)
{
    // Catches ErrorException alone; an exception of an unrelated type passes through to the test,
    // which then fails with it.
    try
    {
        in_action();
    }
    catch (const Tolva::Support::ErrorException& e)
    {
        return e.GetMessageKeyOrText().GetAsUTF8();
    }
    return "";
}

// UTF-8 bytes as a string, whatever the application encoding.
inline tolva_wstring W(const char* in_utf8)
{
    return tolva_wstring::CreateFromUTF8(in_utf8, TOLVA_NTS);
}

// Messages by (component, key): "%1".."%9" are filled from the parameters
// and the locale is put in front as "[locale] ". Counts the loads.
class TableMessageSource : public Tolva::Support::IMessageSource
{
public:
    // The text is a template whose placeholders are filled when it is loaded.
    struct Message
    {
        std::string m_text;
        tolva_int32 m_nativeCode;
    };

    TableMessageSource() = default;
    ~TableMessageSource() override = default;

    // Adding the same component and key again replaces the earlier message.
    void Add(tolva_int32 in_component, const std::string& in_key, const std::string& in_text, tolva_int32 in_code)
    {
        m_messages[std::make_pair(in_component, in_key)] = Message{in_text, in_code};
    }

    // A plain lookup: it leaves the load count alone and throws for an unknown key.
    tolva_int32 GetNativeErrorCode(const tolva_wstring& in_messageKey, tolva_int32 in_componentId) override
    {
        return Find(in_messageKey, in_componentId).m_nativeCode;
    }

    void LoadMessage(const tolva_string& in_locale, const tolva_wstring& in_messageKey, tolva_int32 in_componentId,
                     tolva_wstring& out_message) override
    {
        // The shorter overloads forward to the last one, which does the work, so a load counts
        // once whichever is called. With no parameters passed on, a placeholder comes out as "?".
        tolva_int32 unused = 0;
        LoadMessage(in_locale, in_messageKey, in_componentId, std::vector<tolva_wstring>(), out_message, unused);
    }

    void LoadMessage(const tolva_string& in_locale, const tolva_wstring& in_messageKey, tolva_int32 in_componentId,
                     tolva_wstring& out_message, tolva_int32& out_nativeErrorCode) override
    {
        LoadMessage(in_locale, in_messageKey, in_componentId, std::vector<tolva_wstring>(), out_message,
                    out_nativeErrorCode);
    }

    void LoadMessage(const tolva_string& in_locale, const tolva_wstring& in_messageKey, tolva_int32 in_componentId,
                     const std::vector<tolva_wstring>& in_parameters, tolva_wstring& out_message) override
    {
        tolva_int32 unused = 0;
        LoadMessage(in_locale, in_messageKey, in_componentId, in_parameters, out_message, unused);
    }

    void LoadMessage(const tolva_string& in_locale, const tolva_wstring& in_messageKey, tolva_int32 in_componentId,
                     const std::vector<tolva_wstring>& in_parameters, tolva_wstring& out_message,
                     tolva_int32& out_nativeErrorCode) override
    {
        // Counted before the lookup, so a load that fails for a missing message is included.
        ++m_loads;
        // Throws if there is no such message, which leaves both output arguments untouched.
        const Message& message = Find(in_messageKey, in_componentId);
        std::string text = "[" + in_locale + "] ";
        for (size_t i = 0; i < message.m_text.size(); ++i)
        {
            const char c = message.m_text[i];
            // A percent sign at the end or before a non-digit is copied as it is. The cast is
            // needed because isdigit is undefined for negative char values.
            if (('%' == c) && (i + 1 < message.m_text.size()) && isdigit(static_cast<unsigned char>(message.m_text[i + 1])))
            {
                // Steps over the digit as well and turns "%1" into index 0. One digit is read, so
                // "%12" is the first parameter followed by "2". For "%0" the -1 becomes a huge
                // unsigned value, which the range check turns into "?".
                const size_t index = static_cast<size_t>(message.m_text[++i] - '1');
                text += (index < in_parameters.size()) ? in_parameters[index].GetAsUTF8() : std::string("?");
            }
            else
            {
                text += c;
            }
        }
        out_message = tolva_wstring::CreateFromUTF8(text);
        out_nativeErrorCode = message.m_nativeCode;
    }

    int Loads() const { return m_loads; }

private:
    // Throws instead of returning an empty message, so that a test notices a wrong key or
    // component.
    const Message& Find(const tolva_wstring& in_messageKey, tolva_int32 in_componentId) const
    {
        const auto found = m_messages.find(std::make_pair(in_componentId, in_messageKey.GetAsUTF8()));
        if (m_messages.end() == found)
        {
            throw std::runtime_error("no message " + in_messageKey.GetAsUTF8());
        }
        // The reference stays good when other messages are added, since a map does not move its
        // entries.
        return found->second;
    }

    // The component comes first in the pair, so one key can have a different message in each
    // component.
    std::map<std::pair<tolva_int32, std::string>, Message> m_messages;
    int m_loads = 0;
};

} // namespace SupportTest
