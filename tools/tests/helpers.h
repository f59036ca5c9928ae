// Shared fixtures of the tools tests: scratch directories and trace capture.
#pragma once

#include "tools/tools.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex.h>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace ToolsTest {

// A byte range over a text (nullptr and -1 for the null range).
inline Tolva::VAL Range(const char* in_text, ssize_t in_length)
{
    return Tolva::VAL{reinterpret_cast<unsigned char*>(const_cast<char*>(in_text)), in_length};
}

// A text as the unsigned bytes the C interfaces take.
inline const unsigned char* AsBytes(const char* in_text)
{
    return reinterpret_cast<const unsigned char*>(in_text);
}

// The bytes of a range.
inline std::string BytesOf(const Tolva::VAL& in_val)
{
    return std::string(reinterpret_cast<const char*>(in_val.data), static_cast<size_t>(in_val.leng));
}

inline std::string ReadWholeFile(const std::string& in_path)
{
    std::ifstream in(in_path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteWholeFile(const std::string& in_path, const std::string& in_text)
{
    std::ofstream out(in_path, std::ios::binary);
    out << in_text;
}

inline size_t CountOf(const std::string& in_text, const std::string& in_part)
{
    size_t count = 0;
    for (size_t at = in_text.find(in_part); std::string::npos != at; at = in_text.find(in_part, at + 1))
    {
        ++count;
    }
    return count;
}

// Whole-text match of a POSIX extended regular expression.
inline bool Matches(const std::string& in_text, const std::string& in_pattern)
{
    regex_t compiled;
    if (0 != regcomp(&compiled, ("^(" + in_pattern + ")$").c_str(), REG_EXTENDED | REG_NOSUB))
    {
        ADD_FAILURE() << "bad pattern " << in_pattern;
        return false;
    }
    const bool matched = 0 == regexec(&compiled, in_text.c_str(), 0, nullptr, 0);
    regfree(&compiled);
    return matched;
}

// The text as a pattern that matches it literally.
inline std::string Literal(const std::string& in_text)
{
    std::string pattern;
    for (const char c : in_text)
    {
        if (nullptr != strchr(".[]()*+?{}|^$\\", c))
        {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern;
}

// A fresh directory, removed with its contents at the end.
class TempDir
{
public:
    TempDir()
    {
        char pattern[] = "/tmp/tools_test_XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(nullptr, made);
        m_path = (nullptr == made) ? "/tmp" : made;
    }
    ~TempDir() { Tolva::rmpath(m_path.c_str()); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& in_name) const { return m_path + "/" + in_name; }

private:
    std::string m_path;
};

// Saves the trace state and restores it at the end.
class TraceStateGuard
{
public:
    TraceStateGuard()
        : m_mode(Tolva::tolva_trace_mode),
          m_file(Tolva::tolva_trace_file),
          m_name(Tolva::tolva_trace_filename),
          m_start(Tolva::trace_start),
          m_saveMode(Tolva::save_mode)
    {
    }
    ~TraceStateGuard()
    {
        Tolva::tolva_trace_mode = m_mode;
        Tolva::tolva_trace_file = m_file;
        Tolva::tolva_trace_filename = m_name;
        Tolva::trace_start = m_start;
        Tolva::save_mode = m_saveMode;
    }
    TraceStateGuard(const TraceStateGuard&) = delete;
    TraceStateGuard& operator=(const TraceStateGuard&) = delete;

    // Clears the trace so that the next configuration starts from scratch;
    // the stream saved at construction stays open for the restore.
    void Reset()
    {
        FILE* current = Tolva::tolva_trace_file;
        if ((nullptr != current) && (stderr != current) && (m_file != current))
        {
            fclose(current);
        }
        Tolva::tolva_trace_file = nullptr;
        Tolva::tolva_trace_filename.clear();
        Tolva::trace_start = 0;
        Tolva::tolva_trace_mode = INT_MAX;
    }

private:
    int m_mode;
    FILE* m_file;
    std::string m_name;
    double m_start;
    int m_saveMode;
};

// Tracing off here and in forked children (which read TR4CE again), whatever
// the environment of the test run.
class QuietTrace
{
public:
    QuietTrace()
    {
        const char* value = getenv("TR4CE");
        m_hadValue = nullptr != value;
        m_value = m_hadValue ? value : "";
        unsetenv("TR4CE");
        Tolva::tolva_trace_mode = 0;
    }
    ~QuietTrace()
    {
        if (m_hadValue)
        {
            setenv("TR4CE", m_value.c_str(), 1);
        }
    }
    QuietTrace(const QuietTrace&) = delete;
    QuietTrace& operator=(const QuietTrace&) = delete;
    void Reset() { m_guard.Reset(); }

private:
    TraceStateGuard m_guard;
    bool m_hadValue;
    std::string m_value;
};

// Points the trace at a file of its own with a given mode word.
class TraceCapture
{
public:
    explicit TraceCapture(int in_mode) : m_path(m_dir.File("trace.log"))
    {
        m_stream = fopen(m_path.c_str(), "a+");
        EXPECT_NE(nullptr, m_stream);
        Tolva::tolva_trace_file = m_stream;
        Tolva::tolva_trace_mode = in_mode;
    }
    ~TraceCapture()
    {
        Tolva::tolva_trace_mode = 0;
        Tolva::tolva_trace_file = nullptr;
        if (nullptr != m_stream)
        {
            fclose(m_stream);
        }
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::string Text()
    {
        fflush(m_stream);
        return ReadWholeFile(m_path);
    }
    const std::string& Path() const { return m_path; }

private:
    TraceStateGuard m_guard;
    TempDir m_dir;
    std::string m_path;
    FILE* m_stream = nullptr;
};

} // namespace ToolsTest
