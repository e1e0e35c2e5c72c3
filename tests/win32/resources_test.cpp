// Quillop.exe's resources as Windows reads them: the application manifest
// the loader applies, the version information Explorer's Properties page
// shows, and the icon images the shell picks from by size.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/win32/win32_driver.h"

namespace {

using driver::win32::Narrow;
using driver::win32::WindowsPath;

// The executable loaded as data: its resources, none of its code.
class ExecutableResources : public ::testing::Test {
protected:
    // A failed assertion here makes googletest skip the test body, so the tests can use module_
    // without checking it. TearDown still runs then, which is why it tests for null before
    // freeing.
    void SetUp() override
    {
        module_ = LoadLibraryExW(WindowsPath(QUILLOP_EXE).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module_, nullptr) << "cannot load " << QUILLOP_EXE << ": error " << GetLastError();
    }
    void TearDown() override
    {
        if (module_)
            FreeLibrary(module_);
    }

    // The bytes of a resource; empty when there is none.
    std::string Resource(LPCWSTR name, LPCWSTR type) const
    {
        const HRSRC found = FindResourceW(module_, name, type);
        if (!found)
            return {};
        // Neither the handle nor the locked pointer needs freeing: the pointer leads into the
        // mapped module and is good only until FreeLibrary. Resource therefore hands back a copy.
        const HGLOBAL loaded = LoadResource(module_, found);
        const void* data = loaded ? LockResource(loaded) : nullptr;
        if (!data)
            return {};
        // The explicit size keeps zero bytes, which icon images contain; building the string from
        // the pointer alone would stop at the first one.
        return std::string(static_cast<const char*>(data), SizeofResource(module_, found));
    }

    HMODULE module_ = nullptr;
};

TEST_F(ExecutableResources, ManifestRunsAsInvokerAndIsSystemDpiAware)
{
    // The number goes through the W macro because RT_MANIFEST takes its character type from the
    // UNICODE setting, while FindResourceW wants a wide pointer.
    const std::string manifest = Resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
    ASSERT_FALSE(manifest.empty()) << "no RT_MANIFEST resource 1 in Quillop.exe";
    // These are plain substring searches, not XML parsing, so a manifest that means the same but
    // differs in quoting or spacing fails.
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(">true</dpiAware>"), std::string::npos) << manifest;
    // Common Controls 6 would change the EDIT control the program is built on.
    EXPECT_EQ(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("version=\"" QUILLOP_VERSION ".0\""), std::string::npos)
        << "the assembly version is not " QUILLOP_VERSION ".0:\n" << manifest;
    // Windows 7, the oldest the program supports, through Windows 10 and 11.
    for (const char* windows : {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
                                "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})
        EXPECT_NE(manifest.find(std::string("<supportedOS Id=\"") + windows + "\"/>"), std::string::npos)
            << "no supportedOS " << windows << " in\n" << manifest;
}

TEST_F(ExecutableResources, ManifestIsOneTheLoaderAccepts)
{
    // The loader reads the manifest into an activation context when the
    // program starts; one it cannot read stops the program from starting.
    const std::wstring path = WindowsPath(QUILLOP_EXE);
    ACTCTXW context{};
    context.cbSize = sizeof context;
    // Without this flag CreateActCtxW ignores lpResourceName. lpSource only borrows the buffer of
    // path, so path has to outlive the call.
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = path.c_str();
    context.lpResourceName = MAKEINTRESOURCEW(1);
    const HANDLE handle = CreateActCtxW(&context);
    // Failure is INVALID_HANDLE_VALUE, not null, and only a real context may be released.
    EXPECT_NE(handle, INVALID_HANDLE_VALUE) << "the manifest was refused: error " << GetLastError();
    if (handle != INVALID_HANDLE_VALUE)
        ReleaseActCtx(handle);
}

// One value of the version information's string table.
std::wstring VersionString(const std::vector<char>& info, const std::wstring& block, const wchar_t* name)
{
    std::wstring query = L"\\StringFileInfo\\" + block + L"\\" + name;
    void* value = nullptr;
    UINT length = 0;
    // The value found points into info, so it is not freed here. The "(none)" result makes a
    // missing entry show up by itself in the caller's failed comparison.
    if (!VerQueryValueW(info.data(), query.c_str(), &value, &length) || !value || length == 0)
        return L"(none)";
    // For strings the length counts characters and normally includes the terminator. Left in, it
    // would make "Quillop" eight characters long and unequal to the expected text, so trailing
    // zeros are stripped.
    std::wstring text(static_cast<const wchar_t*>(value), length);
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

TEST(ExecutableVersion, NamesTheProductAndItsVersion)
{
    const std::wstring path = WindowsPath(QUILLOP_EXE);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "Quillop.exe has no version information: error " << GetLastError();
    // The pointers fixed and translations, set below, lead into this buffer, so it must not be
    // resized or destroyed while they are in use.
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof *fixed);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    const std::string version = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
                                std::to_string(LOWORD(fixed->dwFileVersionLS));
    // The fixed block has four numbers, so QUILLOP_VERSION supplies three and the fourth must be
    // 0. The FileVersion and ProductVersion strings below carry the three alone.
    EXPECT_EQ(version, QUILLOP_VERSION ".0");
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    // The string table is found through the translation the file declares,
    // as Explorer finds it.
    struct Translation {
        WORD language, codePage;
    };
    Translation* translations = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                               &length));
    // Here the length is in bytes. One pair is enough, because only the first translation is used.
    ASSERT_GE(length, sizeof(Translation));
    // Eight hexadecimal digits and the terminator: language 0x0409 with code page 0x04B0 gives
    // "040904b0". The zero padding matters, as the block is looked up by this exact name.
    wchar_t block[9];
    swprintf(block, 9, L"%04x%04x", translations[0].language, translations[0].codePage);

    EXPECT_EQ(Narrow(VersionString(info, block, L"ProductName")), "Quillop");
    EXPECT_EQ(Narrow(VersionString(info, block, L"FileVersion")), QUILLOP_VERSION);
    EXPECT_EQ(Narrow(VersionString(info, block, L"ProductVersion")), QUILLOP_VERSION);
    EXPECT_EQ(Narrow(VersionString(info, block, L"OriginalFilename")), "Quillop.exe");
    EXPECT_EQ(Narrow(VersionString(info, block, L"LegalCopyright")), "Copyright (c) The Quillop authors");
    const std::string description = Narrow(VersionString(info, block, L"FileDescription"));
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(description.rfind("Quillop", 0), 0u) << "FileDescription: " << description;
}

// An icon group's directory, as the resource compiler writes it.
#pragma pack(push, 2)
struct IconDirectory {
    WORD reserved, type, count;
};
// Packing to 2 makes this 14 bytes; default alignment would pad it to 16, and every entry after
// the first would be read from the wrong place.
struct IconDirectoryEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitsPerPixel;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// PNG stores its integers with the highest byte first: 00 00 01 00 is 256. The casts stop bytes
// from 0x80 up being sign-extended. The caller makes sure that four bytes exist from the given
// offset.
std::uint32_t BigEndian32(const std::string& bytes, size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]) << 24 |
                                      static_cast<unsigned char>(bytes[at + 1]) << 16 |
                                      static_cast<unsigned char>(bytes[at + 2]) << 8 |
                                      static_cast<unsigned char>(bytes[at + 3]));
}

TEST_F(ExecutableResources, IconHasEachSizeInFullColourWithAlpha)
{
    const std::string group = Resource(L"MAINICON", MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    ASSERT_GE(group.size(), sizeof(IconDirectory)) << "no MAINICON icon group";
    IconDirectory directory;
    std::memcpy(&directory, group.data(), sizeof directory);
    ASSERT_EQ(directory.type, 1) << "MAINICON is not an icon group";
    // An exact match also keeps the copies in the loop within the data: five entries need 6 + 5 *
    // 14 = 76 bytes.
    ASSERT_EQ(group.size(), sizeof directory + directory.count * sizeof(IconDirectoryEntry));

    std::map<int, int> bitsBySize;
    for (WORD i = 0; i < directory.count; ++i) {
        IconDirectoryEntry entry;
        std::memcpy(&entry, group.data() + sizeof directory + i * sizeof entry, sizeof entry);
        // A byte cannot hold 256, so the directory writes that size as 0.
        const int width = entry.width ? entry.width : 256, height = entry.height ? entry.height : 256;
        EXPECT_EQ(width, height);
        bitsBySize[width] = entry.bitsPerPixel;

        // The image itself: a PNG with an alpha channel, or a bitmap of 32
        // bits per pixel (its height counts the mask too).
        const std::string image = Resource(MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3)); // RT_ICON
        ASSERT_EQ(image.size(), entry.bytes) << "icon image " << entry.id << " of " << width << " px";
        if (image.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
            // The 8-byte signature and the 25-byte IHDR chunk make 33. Within them the width is at
            // 16, the height at 20, the bit depth at 24 and the colour type at 25, where 6 is RGB
            // with alpha.
            ASSERT_GE(image.size(), 33u);
            EXPECT_EQ(BigEndian32(image, 16), static_cast<std::uint32_t>(width));
            EXPECT_EQ(BigEndian32(image, 20), static_cast<std::uint32_t>(height));
            EXPECT_EQ(image[24], 8) << width << " px: bit depth";
            EXPECT_EQ(image[25], 6) << width << " px: not RGBA";
        } else {
            BITMAPINFOHEADER header;
            ASSERT_GE(image.size(), sizeof header);
            std::memcpy(&header, image.data(), sizeof header);
            EXPECT_EQ(header.biWidth, width);
            // A 48 px image therefore declares a height of 96.
            EXPECT_EQ(header.biHeight, 2 * height);
            EXPECT_EQ(header.biBitCount, 32) << width << " px";
        }
    }
    for (const int size : {16, 24, 32, 48, 256}) {
        // Checked before the lookup, because operator[] would insert a missing size with a depth
        // of 0.
        ASSERT_TRUE(bitsBySize.count(size)) << "no " << size << " px image in the icon";
        EXPECT_EQ(bitsBySize[size], 32) << size << " px";
    }
}

TEST(ExecutableHeader, SaysTheOldestWindowsTheManifestNames)
{
    // Binary mode keeps the bytes as they are; text mode on Windows would turn CRLF into LF and
    // shift the offsets used below.
    std::ifstream file(Narrow(WindowsPath(QUILLOP_EXE)), std::ios::binary);
    ASSERT_TRUE(file) << "cannot read " << QUILLOP_EXE;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    IMAGE_DOS_HEADER dos;
    ASSERT_GE(bytes.size(), sizeof dos);
    std::memcpy(&dos, bytes.data(), sizeof dos);
    // The fields read here, from the signature to the subsystem, lie at the same offsets in 32-bit
    // and 64-bit executables, so the 32-bit layout serves for both.
    IMAGE_NT_HEADERS32 nt;
    ASSERT_GE(bytes.size(), static_cast<size_t>(dos.e_lfanew) + sizeof nt);
    std::memcpy(&nt, bytes.data() + dos.e_lfanew, sizeof nt);
    ASSERT_EQ(nt.Signature, static_cast<DWORD>(IMAGE_NT_SIGNATURE));
    EXPECT_EQ(nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
    // Windows 7 is 6.1.
    EXPECT_EQ(nt.OptionalHeader.MajorSubsystemVersion, 6);
    // The header holds the two versions separately, and both are compared for equality, so raising
    // either the major or the minor number fails too.
    EXPECT_EQ(nt.OptionalHeader.MinorSubsystemVersion, 1);
    EXPECT_EQ(nt.OptionalHeader.MajorOperatingSystemVersion, 6);
    EXPECT_EQ(nt.OptionalHeader.MinorOperatingSystemVersion, 1);
}

} // namespace
