// Reads a settings file in ini form (sections in brackets, key=value lines.
#include "Support/PlatformAbstraction/IniFileConfigurationReader.h"

#include "Support/Exceptions/ProductException.h"
#include "Support/PlatformAbstraction/TextFile.h"
#include "Support/TolvaAbort.h"
#include "tools/str.h"
#include "tools/tools.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Finds a settings file among a few candidate places, parses it line by line and fills a map of
// sections, each a map of keys to values. The search takes the first candidate that opens, and
// finding none is reported by a false return, while a malformed line raises an exception. Section
// names and the filter are put in upper case before they are compared or stored. The overload for
// a single section runs the general one into a local map and then hands over just the section
// wanted.
std::string TrimBlanks(const std::string& in_text)
{
    const size_t first = in_text.find_first_not_of(Tolva::whitespace);
    if (std::string::npos == first)
    {
        return std::string();
    }
    // Some non-blank character exists here, so this search cannot fail. For two blanks, "a b" and
    // one blank, first is 2 and last is 4, which gives the 3 characters "a b".
    const size_t last = in_text.find_last_not_of(Tolva::whitespace);
    return in_text.substr(first, last - first + 1);
}

// A candidate that does not open (or is a directory) is passed over.
TextFile* OpenCandidate(const tolva_wstring& in_path)
{
    TR4CE(3, "Trying %s", in_path.GetAsUTF8().c_str());
    struct stat status;
    const std::string path = in_path.GetAsPlatformString();
    // Directories are ruled out first because on POSIX systems opening one for reading can
    // succeed, with the failure showing only at the first read.
    if ((0 == stat(path.c_str(), &status)) && S_ISDIR(status.st_mode))
    {
        return nullptr;
    }
    try
    {
        // The unique_ptr deletes a file that did not open; release() passes an open one to the
        // caller, who then owns it.
        std::unique_ptr<TextFile> file(new TextFile(in_path, OPENMODE_READONLY, nullptr, false, false));
        return file->IsOpen() ? file.release() : nullptr;
    }
    catch (const ProductException&)
    {
        TR4CE(1, "Opening %s failed: %s", in_path.GetAsUTF8().c_str(), tolva_getCurrentExceptionMessageNoFail(nullptr));
        return nullptr;
    }
}

// The home candidate is a dot file: "app.ini" becomes "$HOME/.app.ini". An unset HOME throws a
// runtime_error that LoadConfiguration does not catch, so it is not the same as finding no file.
tolva_wstring HomeCandidate(const tolva_wstring& in_name)
{
    const char* home = getenv("HOME");
    if (nullptr == home)
    {
        TOLVA_THROW(std::runtime_error(
            "IniFileConfigurationReader::OpenIniFile(): Could not retrieve 'HOME' environment variable!"));
    }
    return tolva_wstring(home) + tolva_wstring("/.") + in_name;
}

// A value quoted with ' or " loses its quotes; one that opens a quote it
// does not close there fails.
std::string Unquote(const std::string& in_value)
{
    // The length test keeps a lone quote character as a plain value, since it cannot both open and
    // close.
    if ((1 < in_value.size()) && (('\'' == in_value[0]) || ('"' == in_value[0])))
    {
        // The next quote of the same kind must be the last character. 'ab' has size 4 and its
        // closing quote at 3, giving ab; 'a'b' has size 5 but closes at 2 and fails. The other
        // kind of quote may appear inside freely.
        const size_t closing = in_value.find(in_value[0], 1);
        if (in_value.size() - 1 != closing)
        {
            TR4CE(1, "Value incorrectly quoted: %s", in_value.c_str());
            throw std::runtime_error("IniFileConfigurationReader::LoadConfiguration(): Value incorrectly quoted: " +
                                     in_value);
        }
        return in_value.substr(1, in_value.size() - 2);
    }
    return in_value;
}

} // namespace

IniFileConfigurationReader::IniFileConfigurationReader(bool in_caseSensitiveKeys)
    : m_caseSensitiveKeys(in_caseSensitiveKeys)
{
}

IniFileConfigurationReader::~IniFileConfigurationReader()
{
}

// Returns an open file that the caller must delete, or null when no candidate opens. The path
// given decides only the first candidate; the home and /etc places follow as fallbacks where the
// platform has them.
TextFile* IniFileConfigurationReader::OpenIniFile(const tolva_wstring& in_path, const tolva_wstring& in_name)
{
    const tolva_wstring etc = tolva_wstring("/etc/") + in_name;
    tolva_wstring first;
    if (in_path.IsEmpty())
    {
        first = tolva_wstring("./") + in_name;
    }
    else if (in_path == tolva_wstring("$HOME"))
    {
        first = HomeCandidate(in_name);
    }
    else if (in_path == tolva_wstring("$ETC"))
    {
        first = etc;
    }
    else
    {
        first = in_path + tolva_wstring("/") + in_name;
    }
    TextFile* file = OpenCandidate(first);
#if !defined(_WIN32)
    // (Windows has no such places: the file named is the only one; /etc/
    // there would be a folder of the current drive that anyone may create.)
    if (nullptr == file)
    {
        file = OpenCandidate(HomeCandidate(in_name));
    }
    if (nullptr == file)
    {
        file = OpenCandidate(etc);
    }
#endif
    return file;
}

bool IniFileConfigurationReader::LoadConfiguration(ConfigMap& io_configMap, const tolva_wstring& in_path,
                                                   const tolva_wstring& in_name,
                                                   const tolva_wstring* in_sectionFilter)
{
    TR4CE(1, "%s/%s : [%s]", in_path.GetAsUTF8().c_str(), in_name.GetAsUTF8().c_str(),
          (nullptr == in_sectionFilter) ? "" : in_sectionFilter->GetAsUTF8().c_str());
    // Owns the file from here, so it is released even when ReadLines throws.
    std::unique_ptr<TextFile> file(OpenIniFile(in_path, in_name));
    if (!file)
    {
        TR4CE(1, "Couldn't open file:");
        return false;
    }
    ReadLines(*file, io_configMap, in_name, in_sectionFilter);
    return true;
}

// Adds to io_configMap without clearing it, and a key that is already there takes the new value.
// Entries stored before a bad line stay in the map when the exception leaves.
void IniFileConfigurationReader::ReadLines(TextFile& in_file, ConfigMap& io_configMap, const tolva_wstring& in_name,
                                           const tolva_wstring* in_sectionFilter) const
{
    tolva_wstring filter;
    if (nullptr != in_sectionFilter)
    {
        filter = *in_sectionFilter;
        filter.ToUpper();
    }
    // The caller's map decides how names compare; its comparator also serves the filter test and
    // each new section map.
    const tolva_wstring::CaseInsensitiveComparator comparator = io_configMap.key_comp();
    tolva_wstring section;
    unsigned long lineNumber = 0;
    std::string raw;
    try
    {
        for (; in_file.ReadLine(raw); ++lineNumber)
        {
            TR4CE(3, "%s", raw.c_str());
            // Comments are cut before quotes are looked at, so a value ends at the first # or ;
            // even between quotes. With neither present, find_first_of gives npos and substr keeps
            // the whole line.
            const std::string line = TrimBlanks(raw.substr(0, raw.find_first_of("#;")));
            if (line.empty())
            {
                TR4CE(3, "Blank line");
                continue;
            }
            // A header only sets the current section; the map gets an entry when a key is stored,
            // so a section without keys leaves no trace. Lines before the first header belong to
            // the section with the empty name.
            if (('[' == line.front()) && (']' == line.back()))
            {
                section = tolva_wstring(line.substr(1, line.size() - 2));
                section.ToUpper();
                TR4CE(3, "%s", section.GetAsUTF8().c_str());
                continue;
            }
            // The first equals sign splits the line: "a=b=c" gives key a and value b=c. An empty
            // value is accepted, an empty key is not.
            const size_t equals = line.find('=');
            if ((std::string::npos == equals) || (0 == equals))
            {
                throw std::runtime_error("no key=value");
            }
            tolva_wstring key(TrimBlanks(line.substr(0, equals)));
            const tolva_wstring value(Unquote(TrimBlanks(line.substr(equals + 1))));
            TR4CE(3, "%s = %s", key.GetAsUTF8().c_str(), value.GetAsUTF8().c_str());
            if (nullptr != in_sectionFilter)
            {
                // The comparator is an ordering, so two names are equal when neither sorts before
                // the other. The test comes after parsing, which means a malformed line in a
                // filtered-out section still fails the load.
                const bool matches = !comparator(section, filter) && !comparator(filter, section);
                TR4CE(3, "%s %s %s", section.GetAsUTF8().c_str(), filter.GetAsUTF8().c_str(),
                      matches ? "True" : "False");
                if (!matches)
                {
                    continue;
                }
            }
            if (!m_caseSensitiveKeys)
            {
                key.ToUpper();
            }
            ConfigMap::iterator entry = io_configMap.find(section);
            if (io_configMap.end() == entry)
            {
                entry = io_configMap.emplace(section, SectionConfigMap(comparator)).first;
            }
            entry->second[key] = Variant(value);
        }
    }
    catch (const std::exception& e)
    {
        // Turns whatever standard exception reading, parsing or storing raised into one
        // IniParseError; the original message survives only in the trace.
        TR4CE(1, "Error while reading/parsing line %lu of '%s': %s", lineNumber, in_name.GetAsUTF8().c_str(),
              e.what());
        TOLVA_THROW(ProductException(tolva_wstring("IniParseError"),
                                     std::vector<tolva_wstring>{in_name, tolva_wstring(std::to_string(lineNumber))}));
    }
}

bool IniFileConfigurationReader::LoadConfiguration(SectionConfigMap& io_configMap, const tolva_wstring& in_path,
                                                   const tolva_wstring& in_name,
                                                   const tolva_wstring* in_sectionFilter, bool)
{
    tolva_wstring filter;
    if (nullptr != in_sectionFilter)
    {
        filter = *in_sectionFilter;
        filter.ToUpper();
    }
    // Parsing into a local map leaves the caller's map untouched if the file is missing or an
    // exception is thrown.
    ConfigMap configMap(io_configMap.key_comp());
    // Without a filter every section is read and the unnamed one kept.
    if (!LoadConfiguration(configMap, in_path, in_name, (nullptr == in_sectionFilter) ? nullptr : &filter))
    {
        return false;
    }
    // With no filter given, the empty name is looked up, which finds the keys placed before the
    // first header.
    ConfigMap::iterator section = configMap.find(filter);
    if (configMap.end() == section)
    {
        // A file that opened but lacks the section still counts as loaded: the caller's earlier
        // entries are dropped, the comparator is kept, and the result is true.
        io_configMap = SectionConfigMap(io_configMap.key_comp());
    }
    else
    {
        io_configMap.swap(section->second);
    }
    return true;
}
