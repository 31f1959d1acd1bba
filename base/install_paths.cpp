// Installed layout. CMake passes each folder both relative to the folder of
// the executables (ZUV_*_REL) and as the configured absolute path.
#include "base/install_paths.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#ifndef ZUV_MODULE_REL
#define ZUV_MODULE_REL "../lib/zuv"
#endif
#ifndef ZUV_MODULE_DIR
#define ZUV_MODULE_DIR "/usr/local/lib/zuv"
#endif
#ifndef ZUV_LIBRARY_REL
#define ZUV_LIBRARY_REL "../share/zuv/lib"
#endif
#ifndef ZUV_LIBRARY_DIR
#define ZUV_LIBRARY_DIR "/usr/local/share/zuv/lib"
#endif

static const char MODULE_NAME[] = "zuvgui.so";

std::string executable_folder() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string dir(buf, (size_t)n);
    std::string::size_type slash = dir.rfind('/');
    return slash == std::string::npos ? std::string() : dir.substr(0, slash);
}

static bool readable(const std::string &path) { return access(path.c_str(), R_OK) == 0; }

// "/usr/bin/../share/zuv/lib" is shown as "/usr/share/zuv/lib".
static std::string resolved(const std::string &path) {
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) ? std::string(buf) : path;
}

// A module from the build tree is loaded only when nobody but its owner
// (the user running it, or root) could have put it there.
static bool trusted(const std::string &path) {
    std::string dir = path.substr(0, path.rfind('/'));
    for (const std::string &p : {path, dir}) {
        struct stat st;
        if (stat(p.c_str(), &st) != 0) return false;
        if (st.st_uid != 0 && st.st_uid != geteuid()) return false;
        if (st.st_mode & (S_IWGRP | S_IWOTH)) return false;
    }
    return true;
}

std::string gui_module_path() {
    std::string exe = executable_folder();
    if (!exe.empty()) {
        std::string beside = exe + "/" + MODULE_NAME;
        if (readable(beside)) return beside;
        std::string prefixed = exe + "/" ZUV_MODULE_REL "/" + MODULE_NAME;
        if (readable(prefixed)) return prefixed;
    }
    std::string installed = std::string(ZUV_MODULE_DIR) + "/" + MODULE_NAME;
    if (readable(installed)) return installed;
#ifdef ZUV_BUILD_DIR
    std::string built = std::string(ZUV_BUILD_DIR) + "/" + MODULE_NAME;
    if (readable(built) && trusted(built)) return built;
#endif
    return installed; // the loader's message then names the expected place
}

std::string default_library_folder() {
    std::string exe = executable_folder();
    if (!exe.empty()) {
        std::string prefixed = exe + "/" ZUV_LIBRARY_REL;
        struct stat st;
        if (stat(prefixed.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return resolved(prefixed);
    }
    return ZUV_LIBRARY_DIR;
}
