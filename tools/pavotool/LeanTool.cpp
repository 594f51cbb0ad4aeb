#include "MeasureWalk.h"
#include "scan/ImageReaderSize.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>

// Shops run `pavotool measure` over folders from scripts, where start-up is
// most of the time: merely loading QtCore takes longer than measuring a
// folder of headers. So this entry is a plain C++ program that measures by
// itself and replaces itself with pavotool-full for everything else (every
// other command, the usage text), which thereby gets the very same
// arguments, standard streams and exit code.

namespace {

std::string toolFolder() {
    const std::unique_ptr<char, decltype(&std::free)> exe(::realpath("/proc/self/exe", nullptr),
                                                          &std::free);
    if (!exe)
        return ".";
    const std::string path = exe.get();
    return path.substr(0, path.find_last_of('/'));
}

int runInFullTool(char** argv) {
    const std::string fullTool = toolFolder() + "/pavotool-full";
    std::fflush(stdout);
    ::execv(fullTool.c_str(), argv);
    std::fprintf(stderr, "pavotool: cannot start %s: %s\n", fullTool.c_str(), std::strerror(errno));
    return 1;
}

using SizeFunction = void (*)(const char* localPath, std::int64_t* width, std::int64_t* height);

SizeFunction loadImageReaderModule() {
    const std::string module = toolFolder() + "/pavotool-imagereader.so";
    // Kept loaded for the rest of the run: the function lives in it.
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* size = handle ? ::dlsym(handle, "pavotoolImageReaderSize") : nullptr;
    if (!size)
        std::fprintf(stderr, "pavotool: files of other formats are not measured: %s\n",
                     ::dlerror());
    return reinterpret_cast<SizeFunction>(size);
}

} // namespace

// QImageReader comes from the module pavotool-imagereader beside the
// executable, loaded once, the first time a file of a format our own readers
// do not know is met. Without the module such files are simply not measured.
PixelSize imageReaderSize(const std::string& localPath) {
    static const SizeFunction size = loadImageReaderModule();
    PixelSize result;
    if (size)
        size(localPath.c_str(), &result.width, &result.height);
    return result;
}

int main(int argc, char* argv[]) {
    if (argc < 2 || std::strcmp(argv[1], "measure") != 0)
        return runInFullTool(argv);
    const int code = measurePaths(std::vector<std::string>(argv + 2, argv + argc), stdout, stderr);
    std::fflush(stdout);
    return code;
}
