// Files and libraries on Windows: what each open mode does to a missing or
// existing file, the share mode, swap files that go with their handle,
// owner-only private files, deleting an open file and loading libraries.
#include "Support/Exceptions/ProductException.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/BinaryFile.h"
#include "Support/PlatformAbstraction/SharedLibrary.h"
#include "Support/PlatformAbstraction/SwapFile.h"
#include "Support/PlatformAbstraction/TolvaUtility_Windows.h"
#include "tools/plat.h"
#include "tools/tests/windows/owner_only.h"
#include "tools/tests/windows/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <windows.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// The test's folder, with names in it as wide paths.
class TempFolder
{
public:
    // Only joins the names and creates nothing. An empty name gives the folder with its trailing
    // separator, which the swap file test uses.
    std::wstring Path(const wchar_t* in_name) const { return m_folder.WidePath() + L"\\" + in_name; }
    tolva_wstring Name(const wchar_t* in_name) const { return tolva_wstring(Path(in_name).c_str()); }

private:
    // Tests declare the folder ahead of the files in it, so it is destroyed after them.
    WindowsTest::TempFolder m_folder;
};

bool Exists(const std::wstring& in_path)
{
    // True for folders too; any failure to read the attributes counts as not there.
    return INVALID_FILE_ATTRIBUTES != GetFileAttributesW(in_path.c_str());
}

void WriteText(BinaryFile& io_file, const std::string& in_text)
{
    // A short write fails as well, since the count must equal the whole text. ASSERT_EQ returns
    // from this helper only, so the calling test goes on.
    ASSERT_EQ(static_cast<tolva_int64>(in_text.size()),
              io_file.Write(IFile::WriteBuff(reinterpret_cast<const unsigned char*>(in_text.data()), in_text.size())));
}

std::string ReadAll(const tolva_wstring& in_name)
{
    // Throws when the file cannot be opened, so a missing file is not mistaken for an empty one.
    BinaryFile file(in_name, OPENMODE_READONLY, nullptr, true, false);
    std::string text(256, '\0');
    // A single read of at most 256 bytes, enough for the short texts of these tests. A count of
    // zero or below gives an empty string.
    const tolva_int64 count = file.Read(IFile::ReadBuff(reinterpret_cast<unsigned char*>(&text[0]), text.size()));
    text.resize((count > 0) ? static_cast<size_t>(count) : 0);
    return text;
}

// Gives the message key, which the tests compare instead of a worded text.
std::string Key(const ErrorException& in_error)
{
    return in_error.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8);
}

} // namespace

TEST(WindowsFiles, EachModeOnAMissingAndAnExistingFile)
{
    struct Case
    {
        FileOpenMode mode;
        bool opensMissing; // creates the file when it is not there
        const char* after; // the text after writing "new" over "old"
    };
    // "old" and "new" are equally long, so "new" as the result shows that writing began at the
    // start of the file, and "oldnew" that it began at the end. The null entry marks the mode that
    // cannot write.
    const Case cases[] = {
        {OPENMODE_READONLY, false, nullptr},
        {OPENMODE_WRITE_NEW, true, "new"},
        {OPENMODE_APPEND, true, "oldnew"},
        {OPENMODE_READWRITE, false, "new"},
        {OPENMODE_READWRITE_NEW, true, "new"},
        {OPENMODE_READAPPEND, true, "oldnew"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        TempFolder folder;
        {
            // Opened without throwing, so that a refusal can be read from IsOpen for every mode in
            // the table.
            BinaryFile missing(folder.Name(L"missing.txt"), c.mode, nullptr, false, false);
            EXPECT_EQ(c.opensMissing, missing.IsOpen());
        }
        // Checked after the handle is closed: a mode that fails to open must not leave a file
        // behind either.
        EXPECT_EQ(c.opensMissing, Exists(folder.Path(L"missing.txt")));

        {
            // The block closes this handle before the file is opened again, as an open file does
            // not let others write to it.
            BinaryFile old(folder.Name(L"f.txt"), OPENMODE_WRITE_NEW, nullptr, true, false);
            WriteText(old, "old");
        }
        if (nullptr != c.after)
        {
            BinaryFile file(folder.Name(L"f.txt"), c.mode, nullptr, true, false);
            WriteText(file, "new");
            // Closed first so that ReadAll opens a file nobody is writing to.
            file.Close();
            EXPECT_EQ(c.after, ReadAll(folder.Name(L"f.txt")));
        }
    }
}

TEST(WindowsFiles, AFailedOpenThrowsOnlyWhenAskedTo)
{
    TempFolder folder;
    BinaryFile quiet(folder.Name(L"none.txt"), OPENMODE_READONLY, nullptr, false, false);
    EXPECT_FALSE(quiet.IsOpen());
    try
    {
        BinaryFile loud(folder.Name(L"none.txt"), OPENMODE_READONLY, nullptr, true, false);
        ADD_FAILURE() << "a missing file opened read-only";
    }
    catch (const ProductException& e)
    {
        EXPECT_EQ("CannotOpenFile", Key(e));
    }
    // An empty name throws even though the argument that asks for exceptions is false.
    EXPECT_THROW(BinaryFile(tolva_wstring(L""), OPENMODE_WRITE_NEW, nullptr, false, false), ProductException);
}

TEST(WindowsFiles, AWriteOpenCreatesOneMissingFolderLevel)
{
    TempFolder folder;
    {
        // The folder "sub" does not exist yet; the open has to create it before the file.
        BinaryFile file(folder.Name(L"sub\\f.txt"), OPENMODE_WRITE_NEW, nullptr, true, false);
        EXPECT_TRUE(file.IsOpen());
    }
    EXPECT_TRUE(Exists(folder.Path(L"sub\\f.txt")));
    // A read-only open creates nothing.
    BinaryFile reader(folder.Name(L"other\\f.txt"), OPENMODE_READONLY, nullptr, false, false);
    EXPECT_FALSE(reader.IsOpen());
    // The folder is checked, not just the file: the failed read-only open must not have created
    // it.
    EXPECT_FALSE(Exists(folder.Path(L"other")));
}

TEST(WindowsFiles, OthersMayReadAnOpenFileButNotWriteIt)
{
    TempFolder folder;
    BinaryFile file(folder.Name(L"shared.txt"), OPENMODE_WRITE_NEW, nullptr, true, false);
    // These handles share everything, so a refusal can only come from the share mode of the file
    // opened above.
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE reader = CreateFileW(folder.Path(L"shared.txt").c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, reader);
    CloseHandle(reader);
    HANDLE writer = CreateFileW(folder.Path(L"shared.txt").c_str(), GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(INVALID_HANDLE_VALUE, writer);
    // This code tells a refusal by share mode from a missing file or denied access.
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
    // Reached with a real handle only if the expectation above failed; it is closed so that it
    // does not hold the file.
    if (INVALID_HANDLE_VALUE != writer)
    {
        CloseHandle(writer);
    }
}

TEST(WindowsFiles, ASwapFileGoesWithItsHandleAndDeleteRemovesAnOpenFile)
{
    TempFolder folder;
    {
        // The file is visible under its name while open and goes when the block ends, without a
        // call to Delete.
        BinaryFile swap(folder.Name(L"swap.tmp"), OPENMODE_SWAP, nullptr, true, true);
        WriteText(swap, "spilled rows");
        EXPECT_TRUE(Exists(folder.Path(L"swap.tmp")));
    }
    EXPECT_FALSE(Exists(folder.Path(L"swap.tmp")));

    BinaryFile file(folder.Name(L"doomed.txt"), OPENMODE_WRITE_NEW, nullptr, true, false);
    file.Delete();
    // Delete also gives up the handle, so the object is no longer open and the name is free at
    // once.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(Exists(folder.Path(L"doomed.txt")));
}

// Swap files are new files of their own: two get two names in the folder,
// each reads back what was written, both are gone when closed; an open in
// swap mode never truncates a file that is there already.
TEST(WindowsFiles, SwapFilesAreNewPrivateFilesThatGoWhenClosed)
{
    TempFolder folder;
    std::wstring first;
    std::wstring second;
    {
        // Path(L"") ends in a separator and substr takes it off, so SwapFile has to add its own.
        SwapFile one(tolva_wstring(folder.Path(L"").substr(0, folder.Path(L"").size() - 1).c_str()), nullptr);
        SwapFile two(tolva_wstring(folder.Path(L"").substr(0, folder.Path(L"").size() - 1).c_str()), nullptr);
        first = one.GetName().GetAsPlatformWString();
        second = two.GetName().GetAsPlatformWString();
        EXPECT_NE(first, second);
        // The folder, one separator, the text of a UUID and ".tmp".
        for (const std::wstring& name : {first, second})
        {
            // 36 characters of UUID text and 4 of ".tmp". It is an ASSERT because the index and
            // substr below need a name of this length.
            ASSERT_EQ(folder.Path(L"").size() + 36 + 4, name.size()) << tolva_wstring(name.c_str()).GetAsUTF8();
            // rfind with position 0 looks only at the start, so this checks that the name begins
            // with the folder.
            EXPECT_EQ(0u, name.rfind(folder.Path(L""), 0));
            // The first group of a UUID has eight digits, so its first dash is at offset 8.
            EXPECT_EQ(L'-', name[folder.Path(L"").size() + 8]);
            EXPECT_EQ(L".tmp", name.substr(name.size() - 4));
        }
        EXPECT_TRUE(Exists(first));
        EXPECT_TRUE(Exists(second));
        WriteText(one, "rows of the first");
        WriteText(two, "second");
        // Writing left the position at the end of the text; without going back the read would find
        // nothing.
        ASSERT_EQ(0, one.Seek(0, IFile::DIRECTION_START));
        std::string text(64, '\0');
        const tolva_int64 count = one.Read(IFile::ReadBuff(reinterpret_cast<unsigned char*>(&text[0]), text.size()));
        ASSERT_GT(count, 0);
        text.resize(static_cast<size_t>(count));
        EXPECT_EQ("rows of the first", text);
    }
    EXPECT_FALSE(Exists(first));
    EXPECT_FALSE(Exists(second));
    // A folder given with its separator gets no second one.
    {
        SwapFile third(tolva_wstring(folder.Path(L"").c_str()), nullptr);
        // 40 is again 36 + 4; a doubled separator would make it 41.
        EXPECT_EQ(folder.Path(L"").size() + 40, third.GetName().GetAsPlatformWString().size());
    }

    {
        BinaryFile kept(folder.Name(L"kept.tmp"), OPENMODE_WRITE_NEW, nullptr, true, false);
        WriteText(kept, "data of another file");
    }
    // The open must fail on a name that exists, and the read below shows that the old content
    // survived the attempt.
    EXPECT_THROW(BinaryFile(folder.Name(L"kept.tmp"), OPENMODE_SWAP, nullptr, true, true), ErrorException);
    EXPECT_EQ("data of another file", ReadAll(folder.Name(L"kept.tmp")));
}

TEST(WindowsFiles, APrivateFileGrantsAccessToItsOwnerAlone)
{
    TempFolder folder;
    {
        // The last argument asks for a private file. The block closes it before its access entries
        // are read.
        BinaryFile file(folder.Name(L"private.txt"), OPENMODE_WRITE_NEW, nullptr, true, true);
        ASSERT_TRUE(file.IsOpen());
    }
    // Every entry allows, and only the user of this process.
    WindowsTest::ExpectOwnerOnly(folder.Path(L"private.txt"));
}

TEST(WindowsLibraries, LoadingBySymbolAndTheErrorOfAMissingLibrary)
{
    SharedLibrary kernel(tolva_wstring(L"kernel32.dll"), nullptr);
    // The second argument chooses what a missing symbol does: false returns null, true throws.
    EXPECT_NE(nullptr, kernel.GetSymbol("GetCurrentProcessId", false));
    EXPECT_EQ(nullptr, kernel.GetSymbol("NoSuchFunctionAnywhere", false));
    EXPECT_THROW(kernel.GetSymbol("NoSuchFunctionAnywhere", true), SupportException);

    try
    {
        SharedLibrary missing(tolva_wstring(L"docodbc-no-such-library.dll"), nullptr);
        ADD_FAILURE() << "a missing library loaded";
    }
    catch (const SupportException& e)
    {
        EXPECT_EQ("LibLoadErr", Key(e));
        // The quoted path, then the text of the load's error: module not found.
        const std::vector<tolva_wstring>* params = e.GetMessageParams();
        // Asserted before use, because the lines below dereference the pointer and index both
        // entries.
        ASSERT_NE(nullptr, params);
        ASSERT_EQ(2u, params->size());
        EXPECT_EQ("\"docodbc-no-such-library.dll\"", (*params)[0].GetAsAnsiString(ENC_UTF8));
        // The expected text comes from the system for the same code, so the check holds in any
        // display language.
        EXPECT_EQ(GetLastErrorText(ERROR_MOD_NOT_FOUND).GetAsAnsiString(ENC_UTF8),
                  (*params)[1].GetAsAnsiString(ENC_UTF8));
    }

    // The empty path is the executable's own module.
    EXPECT_NO_THROW(SharedLibrary(tolva_wstring(L""), nullptr));
}
