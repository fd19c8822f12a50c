#include "engine/video/ffmpeg_library.h"

#include "engine/assets/import/import_error.h"

#include <dlfcn.h>

#include <array>
#include <string>

namespace rl::ffmpeg {
namespace {

// The sonames of the major versions whose headers the game was built with: another major version
// has another ABI.
std::array<std::string, 4> LibraryNames() {
    const auto name = [](const char* library, int major) {
        return "lib" + std::string(library) + ".so." + std::to_string(major);
    };
    return {name("avutil", LIBAVUTIL_VERSION_MAJOR), name("avcodec", LIBAVCODEC_VERSION_MAJOR),
            name("avformat", LIBAVFORMAT_VERSION_MAJOR), name("swscale", LIBSWSCALE_VERSION_MAJOR)};
}

Library Load() {
    std::array<void*, 4> handles{};
    const std::array<std::string, 4> names = LibraryNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Never closed: FFmpeg stays for the rest of the run once a clip has needed it.
        handles[i] = dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            const char* why = dlerror();
            throw ImportError("FFmpeg, which plays video clips, cannot be loaded (" +
                              std::string(why ? why : names[i]) + ")");
        }
    }
    const auto find = [&](const char* function) {
        for (void* handle : handles)
            if (void* found = dlsym(handle, function)) return found;
        throw ImportError("FFmpeg, which plays video clips, has no function " + std::string(function) +
                          " in " + names[0] + ", " + names[1] + ", " + names[2] + " or " + names[3]);
    };
    Library library;
#define RL_FFMPEG_FIND(name) library.name = reinterpret_cast<decltype(library.name)>(find(#name));
    RL_FFMPEG_FUNCTIONS(RL_FFMPEG_FIND)
#undef RL_FFMPEG_FIND
    return library;
}

} // namespace

const Library& Functions() {
    // A failed load throws out of the initialiser, so the next clip tries again.
    static const Library library = Load();
    return library;
}

} // namespace rl::ffmpeg
