#include "MeasureWalk.h"

#include "scan/ImageMeasurement.h"
#include "store/FixedDecimal.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string_view>

#include <dirent.h>
#include <sys/stat.h>

namespace {

const char kUsage[] = "usage: pavotool measure [--recursive] PATH...\n";

struct Decoded {
    char32_t code;
    std::size_t length;
};

std::size_t utf8Length(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead < 0xE0)
        return 2;
    if (lead >= 0xE0 && lead < 0xF0)
        return 3;
    if (lead >= 0xF0 && lead < 0xF5)
        return 4;
    return 0;
}

// The character whose UTF-8 form starts at `at`; U+FFFD for a byte that
// starts none (overlong forms and surrogates included), as Qt decodes it.
Decoded decodeAt(std::string_view text, std::size_t at) {
    constexpr Decoded kInvalid{0xFFFD, 1};
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = utf8Length(lead);
    if (length == 0 || at + length > text.size())
        return kInvalid;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return kInvalid;
        code = code << 6 | (next & 0x3F);
    }
    if (code < kSmallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return kInvalid;
    return {code, length};
}

// Folder entries come in the order Qt's QDir::Name gives: names compared
// case-sensitively as UTF-16 text, which puts characters past U+FFFF (two
// units from 0xD800) before those from U+E000.
std::u16string utf16Key(std::string_view name) {
    std::u16string key;
    key.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        const Decoded d = decodeAt(name, at);
        if (d.code >= 0x10000) {
            key += char16_t(0xD800 + ((d.code - 0x10000) >> 10));
            key += char16_t(0xDC00 + ((d.code - 0x10000) & 0x3FF));
        } else {
            key += char16_t(d.code);
        }
        at += d.length;
    }
    return key;
}

struct Entry {
    std::u16string key;
    std::string name;
    bool isFolder = false;
};

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// What QDir(path).filePath(name) gives: one trailing separator of the folder
// dropped, then joined with a single one.
std::string joined(std::string folder, const std::string& name) {
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + name;
}

std::string canonicalPath(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                               &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

struct CloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

struct MeasureRun {
    std::FILE* out;
    bool recursive = false;
    // Folders already walked, so that a link back up the tree ends the walk.
    std::set<std::string> visited;

    void file(const std::string& path) {
        const ImageMeasurement m = measureImageFileAt(path);
        if (!m.success)
            return;
        std::fprintf(out, "%s\t%s\t%s\n", fixedDecimal(m.widthCm, 4).c_str(),
                     fixedDecimal(m.heightCm, 4).c_str(), path.c_str());
    }

    // Every entry but "." and "..": files of any kind (hidden ones too, and
    // links to nothing), sub-folders only when walking recursively.
    std::vector<Entry> entriesOf(const std::string& folderPath) {
        std::vector<Entry> entries;
        const std::unique_ptr<DIR, CloseDir> dir(::opendir(folderPath.c_str()));
        if (!dir)
            return entries;
        while (const dirent* d = ::readdir(dir.get())) {
            const std::string_view name = d->d_name;
            if (name == "." || name == "..")
                continue;
            Entry entry{utf16Key(name), std::string(name), d->d_type == DT_DIR};
            if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN)
                entry.isFolder = isFolder(joined(folderPath, entry.name));
            if (!entry.isFolder || recursive)
                entries.push_back(std::move(entry));
        }
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.key < b.key; });
        return entries;
    }

    void folder(const std::string& path) {
        if (!visited.insert(canonicalPath(path)).second)
            return;
        for (const Entry& entry : entriesOf(path)) {
            const std::string entryPath = joined(path, entry.name);
            if (entry.isFolder)
                folder(entryPath);
            else
                file(entryPath);
        }
    }

    void path(const std::string& p) {
        if (isFolder(p))
            folder(p);
        else
            file(p);
    }
};

// A dangling link is still a named file: it is simply not measured.
bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 || ::lstat(path.c_str(), &info) == 0;
}

} // namespace

int measurePaths(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err) {
    MeasureRun run{out, false, {}};
    std::vector<std::string> paths;
    for (const std::string& argument : arguments) {
        if (argument == "--recursive")
            run.recursive = true;
        else
            paths.push_back(argument);
    }
    const bool unknownOption = std::any_of(
        paths.cbegin(), paths.cend(), [](const std::string& p) { return p.starts_with("--"); });
    if (paths.empty() || unknownOption) {
        std::fputs(kUsage, err);
        return 2;
    }
    for (const std::string& p : paths) {
        if (!exists(p)) {
            std::fprintf(err, "pavotool measure: no such file or folder: %s\n", p.c_str());
            return 2;
        }
    }
    for (const std::string& p : paths)
        run.path(p);
    return 0;
}
