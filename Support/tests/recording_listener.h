// A warning listener that records what is posted, for the conversion tests.
#pragma once

#include "Support/Exceptions/ErrorException.h"
#include "Support/IWarningListener.h"
#include "helpers.h"

#include <string>
#include <vector>

namespace SupportTest {

using Tolva::tolva_signed_native;
using Tolva::Support::DiagState;
using Tolva::Support::SQLState;

// Turns each posted error or warning into a Post and appends it to m_posts, so a test can compare
// what was reported and in which order. The public overloads differ only in how the caller states
// the condition; they all end in Add, which gets two flags, one for error against warning and one
// for finished text against a message key. A DiagState is first made into an SQLState, so both
// forms are stored alike as the state's text. Tests read the fields of a Post or compare its
// one-line Text(). No method here empties m_posts, so posts add up over the listener's life.
class RecordingWarningListener : public Tolva::Support::IWarningListener
{
public:
    struct Post
    {
        // Add fills this struct by position, so the order of the fields must match the braces
        // there. Swapping the two flags would still compile, and a keyed error would then be
        // recorded as a preformatted warning.
        bool m_isError;
        bool m_isPreformatted;
        std::string m_sqlState;
        // The component id for keyed and exception posts, the code for preformatted ones. Text()
        // leaves it out, so a test that cares about it has to read the field.
        tolva_int32 m_componentOrCode;
        std::string m_keyOrText;
        // Stays empty for preformatted posts, for posts made from an exception and for the
        // overloads without parameters, since these hand Add an empty list.
        std::vector<std::string> m_params;
        tolva_signed_native m_row;
        tolva_int32 m_column;

        // "error|warning SQLSTATE key(p1,p2) row/column", "text:" before finished text.
        std::string Text() const
        {
            // An error with state HY000, key K, parameters a and b, row 3 and column 4 reads
            // "error HY000 K(a,b) 3/4". The same post as finished text without parameters reads
            // "error HY000 text:K 3/4".
            std::string text = std::string(m_isError ? "error " : "warning ") + m_sqlState + " " +
                               (m_isPreformatted ? "text:" : "") + m_keyOrText;
            for (size_t i = 0; i < m_params.size(); ++i)
            {
                // The first parameter opens the parenthesis and each later one brings a comma, so
                // a and b give "(a,b" and the closing one is added after the loop.
                text += (0 == i ? "(" : ",") + m_params[i];
            }
            // Without parameters the loop opened nothing, so the key stands alone rather than
            // being followed by "()".
            if (!m_params.empty())
            {
                text += ")";
            }
            return text + " " + std::to_string(m_row) + "/" + std::to_string(m_column);
        }
    };

    // Public and in posting order, so a test can index it, count it or clear it between steps.
    std::vector<Post> m_posts;

    // Hands out a reference to the member, so a caller that keeps it sees the effect of a later
    // SetLocale. The locale has no influence on what is recorded.
    const Tolva::tolva_string& GetLocale() const override { return m_locale; }
    void SetLocale(const Tolva::tolva_string& in_locale) override { m_locale = in_locale; }

    void PostError(DiagState in_state, tolva_int32 in_component, const tolva_wstring& in_key,
                   const std::vector<tolva_wstring>& in_params, tolva_signed_native in_row, tolva_int32 in_col) override
    {
        Add(true, false, SQLState(in_state), in_component, in_key, in_params, in_row, in_col);
    }
    void PostError(DiagState in_state, tolva_int32 in_component, const tolva_wstring& in_key, tolva_signed_native in_row,
                   tolva_int32 in_col) override
    {
        Add(true, false, SQLState(in_state), in_component, in_key, {}, in_row, in_col);
    }
    void PostError(SQLState in_state, tolva_int32 in_component, const tolva_wstring& in_key,
                   const std::vector<tolva_wstring>& in_params, tolva_signed_native in_row, tolva_int32 in_col) override
    {
        Add(true, false, in_state, in_component, in_key, in_params, in_row, in_col);
    }
    void PostError(SQLState in_state, tolva_int32 in_component, const tolva_wstring& in_key, tolva_signed_native in_row,
                   tolva_int32 in_col) override
    {
        Add(true, false, in_state, in_component, in_key, {}, in_row, in_col);
    }
    void PostError(const Tolva::Support::ErrorException& in_exception) override
    {
        // State, component, row and column all come from the exception itself. The parameter list
        // is empty, so Text() shows just the exception's key or text.
        Add(true, false, SQLState(in_exception.GetStateKey()), in_exception.GetComponentId(),
            in_exception.GetMessageKeyOrText(), {}, in_exception.GetRowNumber(), in_exception.GetColumnNumber());
    }
    void PostPreformattedError(DiagState in_state, tolva_int32 in_code, const tolva_wstring& in_text,
                               tolva_signed_native in_row, tolva_int32 in_col) override
    {
        Add(true, true, SQLState(in_state), in_code, in_text, {}, in_row, in_col);
    }
    void PostPreformattedError(SQLState in_state, tolva_int32 in_code, const tolva_wstring& in_text,
                               tolva_signed_native in_row, tolva_int32 in_col) override
    {
        Add(true, true, in_state, in_code, in_text, {}, in_row, in_col);
    }
    void PostPreformattedWarning(DiagState in_state, tolva_int32 in_code, const tolva_wstring& in_text,
                                 tolva_signed_native in_row, tolva_int32 in_col) override
    {
        Add(false, true, SQLState(in_state), in_code, in_text, {}, in_row, in_col);
    }
    void PostPreformattedWarning(SQLState in_state, tolva_int32 in_code, const tolva_wstring& in_text,
                                 tolva_signed_native in_row, tolva_int32 in_col) override
    {
        Add(false, true, in_state, in_code, in_text, {}, in_row, in_col);
    }
    void PostWarning(DiagState in_state, tolva_int32 in_component, const tolva_wstring& in_key, tolva_signed_native in_row,
                     tolva_int32 in_col) override
    {
        Add(false, false, SQLState(in_state), in_component, in_key, {}, in_row, in_col);
    }
    void PostWarning(SQLState in_state, tolva_int32 in_component, const tolva_wstring& in_key, tolva_signed_native in_row,
                     tolva_int32 in_col) override
    {
        Add(false, false, in_state, in_component, in_key, {}, in_row, in_col);
    }
    void PostWarning(DiagState in_state, tolva_int32 in_component, const tolva_wstring& in_key,
                     const std::vector<tolva_wstring>& in_params, tolva_signed_native in_row, tolva_int32 in_col) override
    {
        Add(false, false, SQLState(in_state), in_component, in_key, in_params, in_row, in_col);
    }
    void PostWarning(SQLState in_state, tolva_int32 in_component, const tolva_wstring& in_key,
                     const std::vector<tolva_wstring>& in_params, tolva_signed_native in_row, tolva_int32 in_col) override
    {
        Add(false, false, in_state, in_component, in_key, in_params, in_row, in_col);
    }
    void PostWarning(const Tolva::Support::ErrorException& in_exception, DiagState in_state) override
    {
        // Here the caller's state is recorded and the exception's own state key is not consulted,
        // unlike in PostError for an exception.
        Add(false, false, SQLState(in_state), in_exception.GetComponentId(), in_exception.GetMessageKeyOrText(), {},
            in_exception.GetRowNumber(), in_exception.GetColumnNumber());
    }
    void PostWarning(const Tolva::Support::ErrorException& in_exception, SQLState in_state) override
    {
        Add(false, false, in_state, in_exception.GetComponentId(), in_exception.GetMessageKeyOrText(), {},
            in_exception.GetRowNumber(), in_exception.GetColumnNumber());
    }

private:
    // The single place where a Post is made. Any new overload should go through it, so that the
    // conversion to narrow strings stays the same for all posts.
    void Add(bool in_isError, bool in_isPreformatted, SQLState in_state, tolva_int32 in_componentOrCode,
             const tolva_wstring& in_key, const std::vector<tolva_wstring>& in_params, tolva_signed_native in_row,
             tolva_int32 in_col)
    {
        // The state's characters are copied into a std::string, so the Post does not depend on
        // in_state, which ends with this call. The parameters start empty and are filled below.
        Post post{in_isError, in_isPreformatted, in_state.c_str(), in_componentOrCode, U8(in_key), {}, in_row, in_col};
        for (const tolva_wstring& param : in_params)
        {
            post.m_params.push_back(U8(param));
        }
        m_posts.push_back(post);
    }

    // The answer of GetLocale until a test calls SetLocale.
    Tolva::tolva_string m_locale = "en-US";
};

} // namespace SupportTest
